// Font files for GDI face names (native target only): the files the Debian packages install, checked
// where they lie, and fontconfig as the fallback when they are not there.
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

// The file of the face's family at regular or bold weight: the known file, or fontconfig's match when
// that is missing or FONTCONFIG_FILE or FONTCONFIG_PATH names a configuration; false when none is found.
bool FindFontFile(const std::string& face, bool bold, FontFile* file);

// The two ways FindFontFile looks, for the test that they agree: the family's file where
// fonts-liberation2, fonts-liberation or fonts-dejavu-core put it (no configuration read), and
// fontconfig's match with the system configuration (its library loaded on first use). False when
// that way finds nothing.
bool FindKnownFontFile(const std::string& face, bool bold, FontFile* file);
bool FindFontconfigFile(const std::string& face, bool bold, FontFile* file);

// The GDI faces for which no font file is found at all ("Arial (Liberation Sans)"): text in them is
// left blank. Empty on Windows, whose own GDI draws the text.
std::vector<std::string> FacesNotFound();

}  // namespace sim
