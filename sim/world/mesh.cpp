/*
 * Loads a mesh by name in stages, where a bad name, unreadable file or parse error ends the load
 * with null, while a texture that fails does not.
 */
#include "sim/world/mesh.h"

#include "sim/gdi/dds.h"
#include "sim/io/input_file.h"
#include "sim/world/relative_name.h"

namespace sim {

namespace {
// 64 * 2^20 = 67,108,864 bytes; bounds the mesh text only, as LoadDds is not passed it.
constexpr std::size_t kMaxMeshFileBytes = std::size_t{64} << 20;
}  // namespace

std::unique_ptr<Mesh> LoadMesh(const std::string& data_dir, const std::string& name, std::string* error) {
  // Callers may pass a null error to ignore the reason.
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<Mesh>();
  };
  if (!IsSafeRelativeName(name, false)) return fail("mesh name not allowed: \"" + name + "\"");
  const std::string path = data_dir + "/Meshes/" + name + ".msh";
  std::string text, why;
  if (!ReadInputFile(path, &text, &why, kMaxMeshFileBytes)) return fail(why);

  std::unique_ptr<Mesh> mesh(new Mesh);
  MeshError parse_error;
  if (!ParseMesh(text, mesh.get(), &parse_error)) {
    return fail(path + ":" + std::to_string(parse_error.line) + ": " + parse_error.message);
  }
  mesh->name = name;
  mesh->files.push_back(path);
  for (size_t i = 0; i < mesh->texture_files.size(); ++i) {
    // ParseMesh already checked the name; the check stays next to the file access all the same.
    if (!IsSafeRelativeName(mesh->texture_files[i], true)) continue;
    std::string why_not;
    mesh->files.push_back(data_dir + "/Textures/" + mesh->texture_files[i]);
    // Needs textures to be as long as texture_files already. The path was listed before this read,
    // so files also names textures that failed.
    mesh->textures[i] = LoadDds(mesh->files.back(), &why_not);
    if (!mesh->textures[i] && mesh->texture_error.empty()) mesh->texture_error = why_not;
  }
  return mesh;
}

}  // namespace sim
