// Font files for GDI face names, found with fontconfig (native target only).
#pragma once

#include <string>

namespace sim {

struct FontFile {
  std::string path;
  int index = 0;  // the face within the file
};

// The installed family a GDI face name draws with: the metric-compatible Liberation families for
// "Arial" and "Courier New" (any case, as GDI face names are), DejaVu Sans for every other name.
const char* FamilyForFace(const std::string& face);

// The file of the face's family at regular or bold weight; false when fontconfig finds none.
bool FindFontFile(const std::string& face, bool bold, FontFile* file);

}  // namespace sim
