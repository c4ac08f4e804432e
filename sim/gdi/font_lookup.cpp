#include "sim/gdi/font_lookup.h"

#if defined(_WIN32)

namespace sim {
std::vector<std::string> FacesNotFound() { return {}; }
}  // namespace sim

#else

#include <fontconfig/fontconfig.h>

#include <cstring>

namespace sim {

namespace detail {

bool SameFaceName(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    char d = b[i];
    if (d >= 'A' && d <= 'Z') d = static_cast<char>(d - 'A' + 'a');
    if (c != d) return false;
  }
  return true;
}

// The process's own fontconfig configuration, loaded on first use and released at exit.
class FontConfig {
 public:
  FontConfig() : config_(FcInitLoadConfigAndFonts()) {}
  ~FontConfig() {
    if (config_) FcConfigDestroy(config_);
  }
  FontConfig(const FontConfig&) = delete;
  FontConfig& operator=(const FontConfig&) = delete;
  FcConfig* get() const { return config_; }

 private:
  FcConfig* config_;
};

FcConfig* Config() {
  static FontConfig config;
  return config.get();
}

}  // namespace detail

const char* FamilyForFace(const std::string& face) {
  if (detail::SameFaceName(face, "Arial")) return "Liberation Sans";
  if (detail::SameFaceName(face, "Courier New")) return "Liberation Mono";
  return "DejaVu Sans";
}

bool FindFontFile(const std::string& face, bool bold, FontFile* file) {
  FcConfig* config = detail::Config();
  if (!config) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(FamilyForFace(face)));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  int index = 0;
  const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (found) {
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    file->path = reinterpret_cast<const char*>(path);
    file->index = index;
  }
  FcPatternDestroy(match);
  return found;
}

std::vector<std::string> FacesNotFound() {
  std::vector<std::string> missing;
  // Every face name maps to one of these families (FamilyForFace).
  struct Face {
    const char* name;   // looked up
    const char* label;  // said
  };
  for (const Face& face : {Face{"Arial", "Arial"}, Face{"Courier New", "Courier New"}, Face{"System", "other faces"}}) {
    FontFile file;
    if (!FindFontFile(face.name, false, &file)) {
      missing.push_back(std::string(face.label) + " (" + FamilyForFace(face.name) + ")");
    }
  }
  return missing;
}

}  // namespace sim

#endif
