// Meshes in the simulator's text mesh format (MSHX1), which the host reads too. A global mesh is
// loaded once; each vessel animates its own copy.
//
// One item a line; ';' starts a comment up to the line end, blank lines are skipped; tokens are separated
// by spaces or tabs:
//
//   MSHX1
//   GROUPS n                     n <= 65536; then n groups, each:
//     LABEL name                 optional
//     MATERIAL m                 required: 1-based into the materials, 0 = default
//     TEXTURE t                  required: 1-based into the textures, 0 = none
//     GEOM nv nt                 nv, nt <= 1000000
//     nv lines "x y z nx ny nz u v", or "x y z nx ny nz", or "x y z"
//     nt lines "i j k"           0-based indices into the group's vertices
//   MATERIALS m                  m <= 65536; then m names, one a line, then for each, in that order:
//     MATERIAL name
//     r g b a                    diffuse, 0..1 each
//     r g b a                    ambient
//     r g b a power              specular, and its power (>= 0)
//     r g b a                    emissive
//   TEXTURES t                   t <= 1024; then t file names below the Textures folder, '\' or '/'
//                                separated, [A-Za-z0-9_.-] between them, no "..": "name" or "name D",
//                                D marking a texture the module paints at run time
//
// Readers differ on whether a group that omits MATERIAL or TEXTURE inherits the one before, so the host
// asks for both on every group rather than guess. Positions are metres in the vessel frame (+x right, +y up,
// +z forward: left-handed). Texture coordinates put (0, 0) at the top-left corner of the texture. The front
// face of a triangle is the side from which its vertices run clockwise; (j - i) x (k - i) points out of it.
// Nothing may follow the texture list. An error's line is 1-based; running out of text reports the line
// after the last one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/types.h"
#include "sim/gdi/surface.h"
#include "sim/world/vec.h"

namespace sim {

struct MeshVertex {
  Vec3 pos;
  Vec3 normal;          // zero when the file gives none
  double u = 0, v = 0;  // texture coordinates, 0..1
};

struct MeshGroup {
  std::string name;                          // the group's LABEL; empty without one
  int material = 0;                          // index into the mesh's materials; 0 = default
  int texture = 0;                           // index into the mesh's texture list; 0 = none
  unsigned char color[3] = {160, 160, 160};  // flat colour for views drawn by the host: the diffuse colour
  std::vector<MeshVertex> vertices;
  std::vector<unsigned> triangles;  // three vertex indices a triangle
};

struct MeshMaterial {
  std::string name;
  double diffuse[4] = {}, ambient[4] = {}, specular[4] = {}, emissive[4] = {};  // r, g, b, a
  double specular_power = 0;
};

struct Mesh {
  std::string name;  // as asked for, e.g. "tormuk/veltrix"
  std::vector<MeshGroup> groups;
  std::vector<MeshMaterial> materials;  // material k (1-based) is materials[k - 1]
  // Texture k (1-based, as the groups number them) is textures[k - 1], read from texture_files[k - 1]
  // (with '/' separators); a file that could not be read leaves a null entry.
  std::vector<std::string> texture_files;
  std::vector<bool> texture_dynamic;  // marked D: painted by the module at run time
  std::vector<std::unique_ptr<Surface>> textures;
  std::string texture_error;       // why the first texture that could not be read was not; empty when all were
  std::vector<std::string> files;  // every file read for it: the mesh and its textures
};

struct MeshError {
  int line = 0;
  std::string message;
};

// Parses mesh text. Texture files are not read here. Returns false with the first error and leaves the
// mesh as it was.
bool ParseMesh(const std::string& text, Mesh* mesh, MeshError* error);

// Reads data_dir/Meshes/NAME.msh and its textures (DDS) from data_dir/Textures. Null when the mesh cannot
// be read or parsed (error says why, as "FILE:LINE: what is wrong" for a parse error); a texture that
// cannot be read leaves its slot null and says why in texture_error.
std::unique_ptr<Mesh> LoadMesh(const std::string& data_dir, const std::string& name, std::string* error);

}  // namespace sim
