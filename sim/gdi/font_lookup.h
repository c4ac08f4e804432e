// Font files for GDI face names, found with fontconfig (native target only).
#pragma once

#include <string>
#include <vector>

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

// The GDI faces for which no font file is found at all ("Arial (Liberation Sans)"): text in them is
// left blank. Empty on Windows, whose own GDI draws the text.
std::vector<std::string> FacesNotFound();

}  // namespace sim
