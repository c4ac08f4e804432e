// Meshes in the host's own text format (.msh): a numbered texture list and groups of vertices and
// triangles. A global mesh is loaded once; each vessel animates its own copy.
//
// The format, one item a line; blank lines are skipped and '#' starts a comment up to the line end;
// tokens are separated by spaces or tabs:
//
//   VXMESH 1
//   TEXTURES n                 n <= 1024
//   k relative/path.ppm        n lines, k = 1..n in order; paths below DATA/Textures, [A-Za-z0-9_./-],
//                              no "..", no leading, trailing or doubled '/'
//   GROUPS m                   m <= 65536
//   GROUP index name           per group; index = its position, from 0; name is one token
//   TEXTURE k                  0 = none, else 1..n
//   COLOR r g b                0..255 each
//   VERTICES v                 v <= 1000000, then v lines "x y z u v"
//   TRIANGLES t                t <= 1000000, then t lines "i j k", indices into this group's vertices
//
// Positions are metres in the vessel frame (+x right, +y up, +z forward: left-handed). Texture
// coordinates put (0, 0) at the top-left corner of the texture and (1, 1) at the bottom-right. The
// front face of a triangle is the side from which its vertices run clockwise; its normal (j - i) x (k - i)
// points out of the front. Nothing may follow the last group. An error's line is 1-based; running out
// of text reports the line after the last one.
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
  double u = 0, v = 0;  // texture coordinates, 0..1
};

struct MeshGroup {
  std::string name;
  int texture = 0;                    // index into the mesh's texture list; 0 = none
  unsigned char color[3] = {160, 160, 160};  // flat colour for views drawn by the host
  std::vector<MeshVertex> vertices;
  std::vector<unsigned> triangles;    // three vertex indices a triangle
};

struct Mesh {
  std::string name;                    // as asked for, e.g. "tormuk/veltrix"
  std::vector<MeshGroup> groups;
  // Texture k (1-based, as the file numbers them) is textures[k - 1]; a file that could not be read
  // leaves a null entry.
  std::vector<std::string> texture_files;
  std::vector<std::unique_ptr<Surface>> textures;
  std::string texture_error;  // why the first texture that could not be read was not; empty when all were
};

struct MeshError {
  int line = 0;
  std::string message;
};

// Parses mesh text. Texture files are not read here. Returns false with the first error.
bool ParseMesh(const std::string& text, Mesh* mesh, MeshError* error);

// Reads data_dir/Meshes/NAME.msh and its textures from data_dir/Textures. Null when the mesh cannot be
// read or parsed (error says why); a texture that cannot be read leaves its slot null and says why in
// texture_error.
std::unique_ptr<Mesh> LoadMesh(const std::string& data_dir, const std::string& name, std::string* error);

}  // namespace sim
