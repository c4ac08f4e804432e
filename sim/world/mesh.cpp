#include "sim/world/mesh.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "sim/io/input_file.h"

namespace sim {

namespace detail {

constexpr long kMaxTextures = 1024;
constexpr long kMaxGroups = 65536;
constexpr long kMaxVertices = 1000000;
constexpr long kMaxTriangles = 1000000;
constexpr size_t kMaxNameLength = 200;
constexpr std::size_t kMaxMeshFileBytes = std::size_t{64} << 20;

// Names from callers and from mesh files become paths below a data folder; only plain relative names
// made of a few safe characters may pass, so that no name reaches outside it.
bool IsSafeRelativeName(const std::string& name, bool allow_dot) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  if (name.front() == '/' || name.back() == '/') return false;
  if (name.find("..") != std::string::npos || name.find("//") != std::string::npos) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '/' || (allow_dot && c == '.');
    if (!ok) return false;
  }
  return true;
}

class LineReader {
 public:
  explicit LineReader(const std::string& text) : text_(text) {}

  // Splits the next line that holds anything but a comment; false at the end of the text.
  bool Next(std::vector<std::string_view>* tokens) {
    while (pos_ < text_.size()) {
      size_t end = text_.find('\n', pos_);
      if (end == std::string::npos) end = text_.size();
      std::string_view line(text_.data() + pos_, end - pos_);
      pos_ = end < text_.size() ? end + 1 : end;
      ++line_;
      const size_t hash = line.find('#');
      if (hash != std::string_view::npos) line = line.substr(0, hash);
      tokens->clear();
      size_t i = 0;
      while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        if (i > start) tokens->push_back(line.substr(start, i - start));
      }
      if (!tokens->empty()) return true;
    }
    line_at_end_ = line_ + 1;
    return false;
  }

  int line() const { return line_at_end_ ? line_at_end_ : line_; }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

  const std::string& text_;
  size_t pos_ = 0;
  int line_ = 0;
  int line_at_end_ = 0;
};

bool ParseLong(std::string_view token, long min, long max, long* value) {
  long v = 0;
  const char* first = token.data();
  const char* last = first + token.size();
  if (first != last && *first == '+') ++first;  // from_chars takes no sign but '-'
  const auto result = std::from_chars(first, last, v);
  if (result.ec != std::errc() || result.ptr != last || v < min || v > max) return false;
  *value = v;
  return true;
}

bool ParseDouble(std::string_view token, double* value) {
  double v = 0;
  const char* first = token.data();
  const char* last = first + token.size();
  if (first != last && *first == '+') ++first;
  const auto result = std::from_chars(first, last, v);
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

class Parser {
 public:
  Parser(const std::string& text, MeshError* error) : reader_(text), error_(error) {}

  bool Parse(Mesh* out) {
    Mesh mesh;
    long count = 0;
    if (!Expect("VXMESH", 1) || !ParseLong(tokens_[1], 1, 1, &count)) return Fail("expected \"VXMESH 1\"");

    if (!Expect("TEXTURES", 1) || !ParseLong(tokens_[1], 0, kMaxTextures, &count)) {
      return Fail("expected \"TEXTURES n\" with n from 0 to " + std::to_string(kMaxTextures));
    }
    for (long k = 1; k <= count; ++k) {
      long number = 0;
      if (!reader_.Next(&tokens_)) return Fail("texture " + std::to_string(k) + " missing");
      if (tokens_.size() != 2 || !ParseLong(tokens_[0], k, k, &number)) {
        return Fail("expected \"" + std::to_string(k) + " path\"");
      }
      const std::string path(tokens_[1]);
      if (!IsSafeRelativeName(path, true)) return Fail("texture path not allowed: " + path);
      mesh.texture_files.push_back(path);
    }
    const long texture_count = count;

    if (!Expect("GROUPS", 1) || !ParseLong(tokens_[1], 0, kMaxGroups, &count)) {
      return Fail("expected \"GROUPS m\" with m from 0 to " + std::to_string(kMaxGroups));
    }
    for (long g = 0; g < count; ++g) {
      MeshGroup group;
      if (!ParseGroup(g, texture_count, &group)) return false;
      mesh.groups.push_back(std::move(group));
    }
    if (reader_.Next(&tokens_)) return Fail("unexpected text after the last group");

    out->groups = std::move(mesh.groups);
    out->texture_files = std::move(mesh.texture_files);
    out->textures.clear();
    out->textures.resize(out->texture_files.size());
    return true;
  }

 private:
  bool ParseGroup(long index, long texture_count, MeshGroup* group) {
    long value = 0;
    if (!Expect("GROUP", 2) || !ParseLong(tokens_[1], index, index, &value)) {
      return Fail("expected \"GROUP " + std::to_string(index) + " name\"");
    }
    group->name = std::string(tokens_[2]);

    if (!Expect("TEXTURE", 1) || !ParseLong(tokens_[1], 0, texture_count, &value)) {
      return Fail("expected \"TEXTURE k\" with k from 0 to " + std::to_string(texture_count));
    }
    group->texture = static_cast<int>(value);

    if (!Expect("COLOR", 3)) return Fail("expected \"COLOR r g b\"");
    for (int c = 0; c < 3; ++c) {
      if (!ParseLong(tokens_[1 + c], 0, 255, &value)) return Fail("colour components must be 0 to 255");
      group->color[c] = static_cast<unsigned char>(value);
    }

    long vertex_count = 0;
    if (!Expect("VERTICES", 1) || !ParseLong(tokens_[1], 0, kMaxVertices, &vertex_count)) {
      return Fail("expected \"VERTICES v\" with v from 0 to " + std::to_string(kMaxVertices));
    }
    // No reserve: the counts are only claims, so memory grows with the lines actually present.
    for (long i = 0; i < vertex_count; ++i) {
      if (!reader_.Next(&tokens_)) return Fail("vertex " + std::to_string(i) + " missing");
      MeshVertex vertex;
      double* fields[5] = {&vertex.pos.x, &vertex.pos.y, &vertex.pos.z, &vertex.u, &vertex.v};
      bool ok = tokens_.size() == 5;
      for (int f = 0; ok && f < 5; ++f) ok = ParseDouble(tokens_[f], fields[f]);
      if (!ok) return Fail("expected vertex \"x y z u v\" of finite numbers");
      group->vertices.push_back(vertex);
    }

    long triangle_count = 0;
    if (!Expect("TRIANGLES", 1) || !ParseLong(tokens_[1], 0, kMaxTriangles, &triangle_count)) {
      return Fail("expected \"TRIANGLES t\" with t from 0 to " + std::to_string(kMaxTriangles));
    }
    for (long i = 0; i < triangle_count; ++i) {
      if (!reader_.Next(&tokens_)) return Fail("triangle " + std::to_string(i) + " missing");
      if (tokens_.size() != 3) return Fail("expected triangle \"i j k\"");
      for (int c = 0; c < 3; ++c) {
        if (!ParseLong(tokens_[c], 0, vertex_count - 1, &value)) {
          return Fail("vertex index must be from 0 to " + std::to_string(vertex_count - 1));
        }
        group->triangles.push_back(static_cast<unsigned>(value));
      }
    }
    return true;
  }

  // Reads the next line and checks its keyword and the number of values after it.
  bool Expect(const char* keyword, size_t values) {
    return reader_.Next(&tokens_) && tokens_.size() == values + 1 && tokens_[0] == keyword;
  }

  bool Fail(const std::string& message) {
    if (error_) {
      error_->line = reader_.line();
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

std::unique_ptr<Mesh> LoadMesh(const std::string& data_dir, const std::string& name, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<Mesh>();
  };
  if (!detail::IsSafeRelativeName(name, false)) return fail("mesh name not allowed: \"" + name + "\"");
  const std::string path = data_dir + "/Meshes/" + name + ".msh";
  std::string text, why;
  if (!ReadInputFile(path, &text, &why, detail::kMaxMeshFileBytes)) return fail(why);

  std::unique_ptr<Mesh> mesh(new Mesh);
  MeshError parse_error;
  if (!ParseMesh(text, mesh.get(), &parse_error)) {
    return fail(path + ":" + std::to_string(parse_error.line) + ": " + parse_error.message);
  }
  mesh->name = name;
  for (size_t i = 0; i < mesh->texture_files.size(); ++i) {
    // ParseMesh already checked the path; the check stays next to the file access all the same.
    if (!detail::IsSafeRelativeName(mesh->texture_files[i], true)) continue;
    std::string why_not;
    mesh->textures[i] = LoadPpm(data_dir + "/Textures/" + mesh->texture_files[i], &why_not);
    if (!mesh->textures[i] && mesh->texture_error.empty()) mesh->texture_error = why_not;
  }
  return mesh;
}

}  // namespace sim
