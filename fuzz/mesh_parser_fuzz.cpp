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
    // A parse that succeeds must hold only indices into its own lists: vertices, materials, textures.
    for (const sim::MeshGroup& g : mesh.groups) {
      if (g.triangles.size() % 3 != 0) __builtin_trap();
      for (unsigned i : g.triangles) {
        if (i >= g.vertices.size()) __builtin_trap();
      }
      if (g.material < 0 || static_cast<size_t>(g.material) > mesh.materials.size()) __builtin_trap();
      if (g.texture < 0 || static_cast<size_t>(g.texture) > mesh.texture_files.size()) __builtin_trap();
    }
    if (mesh.textures.size() != mesh.texture_files.size()) __builtin_trap();
    if (mesh.texture_dynamic.size() != mesh.texture_files.size()) __builtin_trap();
    for (const std::string& file : mesh.texture_files) {
      if (file.find("..") != std::string::npos || file.find('\\') != std::string::npos || file[0] == '/') {
        __builtin_trap();
      }
    }
  } else if (error.line < 1 || error.message.empty()) {
    __builtin_trap();
  }
  return 0;
}
