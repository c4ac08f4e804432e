// ParseMesh: the MSHX1 text format described in mesh.h, read strictly, the first error with its line.
#include <string_view>
#include <utility>

#include "sim/io/number.h"
#include "sim/world/mesh.h"
#include "sim/world/relative_name.h"

namespace sim {

namespace detail {

// Reads the text in one forward pass and gives the caller a mesh only when all of it is right.
// LineReader cuts each line that counts into tokens, and Parser keeps the current line's tokens in
// one shared member that every read replaces, so each step must use them before reading on. The
// sections come in a fixed order: header, groups, materials, textures. Groups name materials and
// textures by number before those lists are read, so these references are checked, and group
// colours filled in, at the very end. The first failure records a line and message, and its false
// result is passed straight up.
constexpr long kMaxGroups = 65536;
constexpr long kMaxMaterials = 65536;
constexpr long kMaxTextures = 1024;
constexpr long kMaxVertices = 1000000;
// Must stay equal to kMaxVertices: the GEOM error quotes that one limit for both counts.
constexpr long kMaxTriangles = 1000000;

// Hands out views into the text, not copies, so the text must outlive both the reader and the
// tokens it filled in.
class LineReader {
 public:
  explicit LineReader(const std::string& text) : text_(text) {}

  // Splits the next line that holds anything but a comment; false at the end of the text.
  bool Next(std::vector<std::string_view>* tokens) {
    while (pos_ < text_.size()) {
      size_t end = text_.find('\n', pos_);
      if (end == std::string::npos) end = text_.size();
      std::string_view line(text_.data() + pos_, end - pos_);
      // Steps over the newline, or stops at the end when the last line has none: in "a\nb" the
      // position goes to 2, then to 3, which ends the loop.
      pos_ = end < text_.size() ? end + 1 : end;
      // Blank and comment lines count too, so the number matches what an editor shows.
      ++line_;
      const size_t comment = line.find(';');
      if (comment != std::string_view::npos) line = line.substr(0, comment);
      tokens->clear();
      size_t i = 0;
      while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        if (i > start) tokens->push_back(line.substr(start, i - start));
      }
      if (!tokens->empty()) return true;
    }
    // If no text was left on entry, tokens still holds the previous line, so callers must test the
    // result before looking at them.
    at_end_ = true;
    return false;
  }

  // The line last read, or the one after the last line once the text has run out.
  int line() const { return at_end_ ? line_ + 1 : line_; }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

  const std::string& text_;
  size_t pos_ = 0;
  int line_ = 0;
  bool at_end_ = false;
};

// A mesh's counts and indices: decimal, a '+' allowed; its coordinates and colours finite.
bool ParseLong(std::string_view token, long min, long max, long* value) {
  // ReadInteger fills a long long; the bounds passed to it are longs, so narrowing the result
  // loses nothing.
  long long v = 0;
  if (!ReadInteger(token, min, max, IntegerRule{}, &v)) return false;
  *value = static_cast<long>(v);
  return true;
}

bool ParseDouble(std::string_view token, double* value) { return ReadNumber(token, NumberRule{}, value); }

std::string Count(long n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

class Parser {
 public:
  Parser(const std::string& text, MeshError* error) : reader_(text), error_(error) {}

  // Builds into a local mesh, so a failure anywhere leaves *out as it was.
  bool Parse(Mesh* out) {
    Mesh mesh;
    if (!Next() || tokens_.size() != 1 || tokens_[0] != "MSHX1") return Fail("expected \"MSHX1\"");

    long count = 0;
    if (!Expect("GROUPS", 1) || !ParseLong(tokens_[1], 0, kMaxGroups, &count)) {
      return Fail("expected \"GROUPS n\" with n from 0 to " + std::to_string(kMaxGroups));
    }
    // Runs parallel to mesh.groups: refs[g] belongs to groups[g], which CheckReferences relies on.
    std::vector<GroupRefs> refs;
    for (long g = 0; g < count; ++g) {
      MeshGroup group;
      refs.emplace_back();
      if (!ParseGroup(g, &group, &refs.back())) return false;
      mesh.groups.push_back(std::move(group));
    }
    if (!ParseMaterials(&mesh.materials) || !ParseTextures(&mesh)) return false;
    // Trailing blank lines and comments pass, since Next skips them.
    if (Next()) return Fail("unexpected text after the texture list");
    if (!CheckReferences(refs, &mesh)) return false;

    out->groups = std::move(mesh.groups);
    out->materials = std::move(mesh.materials);
    out->texture_files = std::move(mesh.texture_files);
    out->texture_dynamic = std::move(mesh.texture_dynamic);
    // Cleared before resizing so that no element from the mesh's earlier contents survives; there
    // is one fresh entry per texture file.
    out->textures.clear();
    out->textures.resize(out->texture_files.size());
    return true;
  }

 private:
  // Where a group's MATERIAL and TEXTURE lines were: the lists they index come after the groups.
  struct GroupRefs {
    // 0 means not seen yet, which works because lines are numbered from 1.
    int material_line = 0, texture_line = 0;
  };

  bool ParseGroup(long index, MeshGroup* group, GroupRefs* refs) {
    const std::string where = "group " + std::to_string(index) + ": ";
    bool labelled = false;
    long value = 0;
    for (;;) {
      if (!Next()) return Fail(where + "GEOM missing (the file ends)");
      const std::string_view key = tokens_[0];
      // Leaves GEOM's own tokens in place for the count check after the loop.
      if (key == "GEOM") break;
      if (key == "LABEL") {
        if (labelled) return Fail(where + "a second LABEL");
        if (tokens_.size() != 2) return Fail(where + "expected \"LABEL name\"");
        group->name = std::string(tokens_[1]);
        labelled = true;
      } else if (key == "MATERIAL" || key == "TEXTURE") {
        const bool material = key == "MATERIAL";
        // A reference, so storing the line number below also marks the keyword as seen.
        int& line = material ? refs->material_line : refs->texture_line;
        if (line) return Fail(where + "a second " + std::string(key));
        // Only the format's limit can be checked here; the real list sizes are known in
        // CheckReferences.
        if (tokens_.size() != 2 || !ParseLong(tokens_[1], 0, material ? kMaxMaterials : kMaxTextures, &value)) {
          return Fail(where + "expected \"" + std::string(key) + " index\" (0 for " +
                      (material ? "the default" : "none") + ")");
        }
        (material ? group->material : group->texture) = static_cast<int>(value);
        line = reader_.line();
      } else {
        return Fail(where + "expected LABEL, MATERIAL, TEXTURE or GEOM, found \"" + std::string(key) + "\"");
      }
    }
    long vertex_count = 0, triangle_count = 0;
    if (tokens_.size() != 3 || !ParseLong(tokens_[1], 0, kMaxVertices, &vertex_count) ||
        !ParseLong(tokens_[2], 0, kMaxTriangles, &triangle_count)) {
      return Fail(where + "expected \"GEOM nv nt\" with counts from 0 to " + std::to_string(kMaxVertices));
    }
    // The line number tells whether MATERIAL was given; the index cannot, since 0 is a valid
    // value.
    if (!refs->material_line) return Fail(where + "MATERIAL missing before GEOM (write it on every group)");
    if (!refs->texture_line) return Fail(where + "TEXTURE missing before GEOM (write it on every group)");

    const std::string counts = " (GEOM says " + Count(vertex_count, "vertex", "vertices") + " and " +
                               Count(triangle_count, "triangle", "triangles") + ")";
    // No reserve: the counts are only claims, so memory grows with the lines actually present.
    for (long i = 0; i < vertex_count; ++i) {
      if (!Next()) return Fail(where + "vertex " + std::to_string(i) + " missing" + counts);
      MeshVertex vertex;
      // In the order of the tokens: three numbers fill the position, six add the normal, eight add
      // u and v. Fields past the last token keep what MeshVertex starts with.
      double* fields[8] = {&vertex.pos.x,    &vertex.pos.y,    &vertex.pos.z, &vertex.normal.x,
                           &vertex.normal.y, &vertex.normal.z, &vertex.u,     &vertex.v};
      const size_t n = tokens_.size();
      bool ok = n == 3 || n == 6 || n == 8;
      // ok is true here only for 3, 6 or 8 tokens, so f never runs past the eight fields.
      for (size_t f = 0; ok && f < n; ++f) ok = ParseDouble(tokens_[f], fields[f]);
      if (!ok) {
        return Fail(where + "vertex " + std::to_string(i) +
                    ": expected 8, 6 or 3 finite numbers (\"x y z nx ny nz u v\")" + counts);
      }
      group->vertices.push_back(vertex);
    }
    for (long i = 0; i < triangle_count; ++i) {
      if (!Next()) return Fail(where + "triangle " + std::to_string(i) + " missing" + counts);
      if (tokens_.size() != 3) return Fail(where + "triangle " + std::to_string(i) + ": expected \"i j k\"" + counts);
      for (int c = 0; c < 3; ++c) {
        // Indices are local to the group and start at 0: with 4 vertices, 0 to 3 are accepted.
        if (!ParseLong(tokens_[c], 0, vertex_count - 1, &value)) {
          return Fail(where + "triangle " + std::to_string(i) + ": vertex index must be from 0 to " +
                      std::to_string(vertex_count - 1));
        }
        // The list is flat, three entries per triangle, so triangle i starts at entry 3 * i.
        group->triangles.push_back(static_cast<unsigned>(value));
      }
    }
    return true;
  }

  bool ParseMaterials(std::vector<MeshMaterial>* materials) {
    long count = 0;
    if (!Expect("MATERIALS", 1) || !ParseLong(tokens_[1], 0, kMaxMaterials, &count)) {
      return Fail("expected \"MATERIALS m\" with m from 0 to " + std::to_string(kMaxMaterials) +
                  " after the last group");
    }
    std::vector<MeshMaterial> list;
    // Counted from 1, as the groups' MATERIAL lines count them.
    for (long k = 1; k <= count; ++k) {
      if (!Next()) return Fail("material name " + std::to_string(k) + " missing");
      if (tokens_.size() != 1) return Fail("expected material name " + std::to_string(k) + " (one word)");
      list.emplace_back();
      list.back().name = std::string(tokens_[0]);
    }
    // The definitions must follow in the same order as the names listed above.
    for (MeshMaterial& m : list) {
      if (!Expect("MATERIAL", 1) || tokens_[1] != m.name) return Fail("expected \"MATERIAL " + m.name + "\"");
      // Each call consumes one line, so the order of the calls is the order in the file. Colour
      // has already recorded the error when it fails.
      if (!Colour("diffuse", m.diffuse, nullptr) || !Colour("ambient", m.ambient, nullptr) ||
          !Colour("specular", m.specular, &m.specular_power) || !Colour("emissive", m.emissive, nullptr)) {
        return false;
      }
    }
    *materials = std::move(list);
    return true;
  }

  // A line "r g b a", with the specular power after it when power is given.
  bool Colour(const char* what, double* rgba, double* power) {
    const std::string expected = std::string("material ") + what + ": expected \"r g b a" +
                                 (power ? " power\"" : "\"") + " with colours from 0 to 1";
    if (!Next() || tokens_.size() != (power ? 5u : 4u)) return Fail(expected);
    for (int c = 0; c < 4; ++c) {
      if (!ParseDouble(tokens_[c], &rgba[c]) || rgba[c] < 0 || rgba[c] > 1) return Fail(expected);
    }
    if (power && (!ParseDouble(tokens_[4], power) || *power < 0)) return Fail(expected + ", power >= 0");
    return true;
  }

  bool ParseTextures(Mesh* mesh) {
    long count = 0;
    if (!Expect("TEXTURES", 1) || !ParseLong(tokens_[1], 0, kMaxTextures, &count)) {
      return Fail("expected \"TEXTURES t\" with t from 0 to " + std::to_string(kMaxTextures) + " after the materials");
    }
    for (long k = 1; k <= count; ++k) {
      if (!Next()) return Fail("texture " + std::to_string(k) + " missing");
      const bool dynamic = tokens_.size() == 2 && tokens_[1] == "D";
      if (tokens_.size() != 1 && !dynamic) {
        return Fail("expected texture " + std::to_string(k) + " as \"name\" or \"name D\"");
      }
      std::string file(tokens_[0]);
      // Done before the name check, so that the string checked is exactly the one stored; the
      // error still shows the name as written.
      for (char& c : file) {
        if (c == '\\') c = '/';
      }
      if (!IsSafeRelativeName(file, true)) return Fail("texture name not allowed: " + std::string(tokens_[0]));
      // The two lists grow together: entry k of each describes the same texture.
      mesh->texture_files.push_back(file);
      mesh->texture_dynamic.push_back(dynamic);
    }
    return true;
  }

  // References count from 1, with 0 for none, so an index equal to the list's size is valid: with
  // 3 materials, 3 passes and 4 fails.
  bool CheckReferences(const std::vector<GroupRefs>& refs, Mesh* mesh) {
    const long materials = static_cast<long>(mesh->materials.size());
    const long textures = static_cast<long>(mesh->texture_files.size());
    for (size_t g = 0; g < refs.size(); ++g) {
      MeshGroup& group = mesh->groups[g];
      const std::string where = "group " + std::to_string(g) + ": ";
      if (group.material > materials) {
        // Reports the line remembered by ParseGroup, as the reader is already at the end of the
        // text.
        return FailAt(refs[g].material_line, where + "MATERIAL " + std::to_string(group.material) +
                                                 " but the mesh has " + Count(materials, "material", "materials"));
      }
      if (group.texture > textures) {
        return FailAt(refs[g].texture_line, where + "TEXTURE " + std::to_string(group.texture) + " but the mesh has " +
                                                Count(textures, "texture", "textures"));
      }
      if (group.material > 0) {
        const double* diffuse = mesh->materials[group.material - 1].diffuse;
        // Colour has limited each component to 0 to 1, so the result fits a byte: 0.5 gives 127.5,
        // which rounds to 128. Alpha is not copied, and a group with material 0 keeps its initial
        // colour.
        for (int c = 0; c < 3; ++c) group.color[c] = static_cast<unsigned char>(std::lround(diffuse[c] * 255));
      }
    }
    return true;
  }

  bool Next() { return reader_.Next(&tokens_); }

  // Reads the next line and checks its keyword and the number of values after it.
  bool Expect(const char* keyword, size_t values) {
    // The size is tested before tokens_[0] is read, and on success callers may index tokens_ up to
    // values.
    return Next() && tokens_.size() == values + 1 && tokens_[0] == keyword;
  }

  bool Fail(const std::string& message) { return FailAt(reader_.line(), message); }

  // Returns false every time, so a caller can report and leave in one statement; a null error_
  // drops only the details.
  bool FailAt(int line, const std::string& message) {
    if (error_) {
      error_->line = line;
      error_->message = message;
    }
    return false;
  }

  LineReader reader_;
  MeshError* error_;
  std::vector<std::string_view> tokens_;
};

}  // namespace detail

bool ParseMesh(const std::string& text, Mesh* mesh, MeshError* error) {
  if (!mesh) {
    if (error) *error = MeshError{0, "no mesh to parse into"};
    return false;
  }
  return detail::Parser(text, error).Parse(mesh);
}

}  // namespace sim
