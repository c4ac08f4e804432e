// Feeds arbitrary bytes to the mesh parser; any crash, hang or sanitizer report is a bug.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/world/mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  sim::Mesh mesh;
  sim::MeshError error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (sim::ParseMesh(text, &mesh, &error)) {
    // A parse that succeeds must hold only indices into its own groups' vertices.
    for (const sim::MeshGroup& g : mesh.groups) {
      if (g.triangles.size() % 3 != 0) __builtin_trap();
      for (unsigned i : g.triangles) {
        if (i >= g.vertices.size()) __builtin_trap();
      }
    }
    if (mesh.textures.size() != mesh.texture_files.size()) __builtin_trap();
  } else if (error.line < 1 || error.message.empty()) {
    __builtin_trap();
  }
  return 0;
}
