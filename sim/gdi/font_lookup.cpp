/*
 * Finds a font file for a GDI face name in two stages. The name is first mapped to one of three
 * installed families; then a short table of usual install paths is tried, and only if that gives
 * nothing is fontconfig loaded at run time and asked for a match. Environment variables that name
 * a fontconfig setup skip the table. The fontconfig wrapper is built on first use and shared by
 * later lookups, and a failure to load it simply counts as no font found.
 */
#include "sim/gdi/font_lookup.h"

#if defined(_WIN32)

namespace sim {
// No lookup happens here, so there is nothing to report.
std::vector<std::string> FacesNotFound() { return {}; }
}  // namespace sim

#else

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace sim {

namespace detail {

// Compares without regard to case for the letters A to Z only, whatever the locale. The length
// test comes first, so the loop can index both strings by the same i.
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

// fontconfig, opened only when a font is not where its package puts it: loading the system
// configuration reads some sixty files, most of a short run's start-up.
class FontConfig {
 public:
  FontConfig(const FontConfig&) = delete;
  FontConfig& operator=(const FontConfig&) = delete;
  static FontConfig& Get() {
    static FontConfig fc;
    return fc;
  }
  bool ok() const { return config_ != nullptr; }

  // Call only when ok() is true, since the function pointers may be null otherwise. fontconfig
  // returns its closest match, so the file found may belong to another family than the one asked
  // for. On failure the output is left alone.
  bool Match(const char* family, bool bold, FontFile* file) const {
    FcPattern* pattern = pattern_create_();
    if (!pattern) return false;
    add_string_(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    add_integer_(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    add_integer_(pattern, FC_SLANT, FC_SLANT_ROMAN);
    add_bool_(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before the match: the first applies the configuration's rules,
    // such as aliases, and the second fills in the properties still unset.
    substitute_(config_, pattern, FcMatchPattern);
    default_substitute_(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = font_match_(config_, pattern, &result);
    pattern_destroy_(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    int index = 0;
    const bool found = get_string_(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found) {
      if (get_integer_(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
      // The string belongs to the match pattern, so it is copied into the result before that
      // pattern is destroyed below.
      file->path = reinterpret_cast<const char*>(path);
      file->index = index;
    }
    pattern_destroy_(match);
    return found;
  }

 private:
  FontConfig() {
    library_ = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library_) return;
    // The chain stops at the first symbol not found, and config_ then stays null. A non-null
    // config_ therefore proves that every pointer was bound, which is what ok() and the destructor
    // rely on.
    bool all = Bind(&init_, "FcInitLoadConfigAndFonts") && Bind(&destroy_, "FcConfigDestroy") &&
               Bind(&pattern_create_, "FcPatternCreate") && Bind(&pattern_destroy_, "FcPatternDestroy") &&
               Bind(&add_string_, "FcPatternAddString") && Bind(&add_integer_, "FcPatternAddInteger") &&
               Bind(&add_bool_, "FcPatternAddBool") && Bind(&substitute_, "FcConfigSubstitute") &&
               Bind(&default_substitute_, "FcDefaultSubstitute") && Bind(&font_match_, "FcFontMatch") &&
               Bind(&get_string_, "FcPatternGetString") && Bind(&get_integer_, "FcPatternGetInteger");
    if (all) config_ = init_();
  }
  ~FontConfig() {
    if (config_) destroy_(config_);
    // The library stays loaded: fontconfig keeps process-wide state that outlives our configuration.
  }
  template <typename F>
  bool Bind(F* function, const char* name) {
    *function = reinterpret_cast<F>(dlsym(library_, name));
    return *function != nullptr;
  }

  void* library_ = nullptr;
  FcConfig* config_ = nullptr;
  // Only the type is taken from the fontconfig header; decltype does not evaluate its operand, so
  // the program needs no link to the library.
  decltype(&FcInitLoadConfigAndFonts) init_ = nullptr;
  decltype(&FcConfigDestroy) destroy_ = nullptr;
  decltype(&FcPatternCreate) pattern_create_ = nullptr;
  decltype(&FcPatternDestroy) pattern_destroy_ = nullptr;
  decltype(&FcPatternAddString) add_string_ = nullptr;
  decltype(&FcPatternAddInteger) add_integer_ = nullptr;
  decltype(&FcPatternAddBool) add_bool_ = nullptr;
  decltype(&FcConfigSubstitute) substitute_ = nullptr;
  decltype(&FcDefaultSubstitute) default_substitute_ = nullptr;
  decltype(&FcFontMatch) font_match_ = nullptr;
  decltype(&FcPatternGetString) get_string_ = nullptr;
  decltype(&FcPatternGetInteger) get_integer_ = nullptr;
};

// Where the Debian packages install each family's regular and bold files, the one fontconfig prefers
// first (Liberation 2 over the older Liberation when both are installed).
struct KnownFiles {
  const char* family;
  // Tried in order; a null fills the place of a second path that does not exist.
  const char* regular[2];
  const char* bold[2];
};

// The family names must be spelled exactly as FamilyForFace returns them, because the lookup
// compares them with strcmp.
constexpr KnownFiles kKnownFiles[] = {
    {"Liberation Sans",
     {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
     {"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"}},
    {"Liberation Mono",
     {"/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf"},
     {"/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf"}},
    {"DejaVu Sans",
     {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", nullptr},
     {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", nullptr}},
};

// stat follows symbolic links, so a link to a font file counts, while a directory or a dangling
// link does not.
bool IsRegularFile(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace detail

const char* FamilyForFace(const std::string& face) {
  if (detail::SameFaceName(face, "Arial")) return "Liberation Sans";
  if (detail::SameFaceName(face, "Courier New")) return "Liberation Mono";
  return "DejaVu Sans";
}

// Picks the family's row, then takes the first listed path that exists. The file is not opened, so
// its content is checked only when FreeType loads it. The index is 0 because each listed file is
// used for its first face.
bool FindKnownFontFile(const std::string& face, bool bold, FontFile* file) {
  const char* family = FamilyForFace(face);
  for (const detail::KnownFiles& known : detail::kKnownFiles) {
    if (std::strcmp(known.family, family) != 0) continue;
    for (const char* path : bold ? known.bold : known.regular) {
      if (!path || !detail::IsRegularFile(path)) continue;
      file->path = path;
      file->index = 0;
      return true;
    }
  }
  return false;
}

bool FindFontconfigFile(const std::string& face, bool bold, FontFile* file) {
  // The first call here opens the library and loads the configuration; later calls reuse the
  // result, including a failed one.
  const detail::FontConfig& fc = detail::FontConfig::Get();
  return fc.ok() && fc.Match(FamilyForFace(face), bold, file);
}

bool FindFontFile(const std::string& face, bool bold, FontFile* file) {
  // A configuration the user names is theirs to keep: then fontconfig alone decides.
  static const bool configured = std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH");
  // A hit in the table returns without ever touching fontconfig. The environment is looked at
  // once, on the first call, so changing the variables later has no effect.
  if (!configured && FindKnownFontFile(face, bold, file)) return true;
  return FindFontconfigFile(face, bold, file);
}

std::vector<std::string> FacesNotFound() {
  std::vector<std::string> missing;
  // Every face name maps to one of these families (FamilyForFace).
  struct Face {
    const char* name;   // looked up
    const char* label;  // said
  };
  // "System" stands for all names without a mapping of their own: it falls through to DejaVu Sans
  // and is reported as "other faces (DejaVu Sans)". Only the regular weight is tried, so a missing
  // bold file goes unreported.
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
