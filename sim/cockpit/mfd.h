// The two multi-function displays. Each is on or off and shows one mode; a mode has pages of up to
// twelve button labels (buttons 0-5 down the left column, 6-11 down the right). Key 59 opens mode
// selection, where button k picks mode k; key 41 turns to the next label page.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sim {

struct MfdMode {
  std::string name;
  std::string label;  // its button label on the selection page
  // pages[p][b] is the label of button b on page p; an empty entry, or a button past the page's list,
  // has none.
  std::vector<std::vector<std::optional<std::string>>> pages;
};

struct Mfd {
  bool on = true;
  bool selecting = false;  // showing the mode selection page
  std::size_t mode = 0;
  std::size_t page = 0;
  int presses = 0;  // button presses the mode has acted on
  int last_button = -1;
};

class MfdSet {
 public:
  static const int kCount = 2;
  static const unsigned kKeySelect = 59;
  static const unsigned kKeyPage = 41;

  MfdSet();  // the host's modes: six labels a page, three, and none

  void AddMode(MfdMode mode) { modes_.push_back(std::move(mode)); }
  const std::vector<MfdMode>& modes() const { return modes_; }

  void ToggleOn(int mfd);
  // 1 when the display took the key, 0 otherwise (off, no such display, unknown key).
  int SendKey(int mfd, unsigned key);
  // True when the button did something: it has a label and the event includes a press.
  bool ProcessButton(int mfd, int button, int event);
  // The label of button 0-11, null past the last label of the page and for a display that is off.
  const char* ButtonLabel(int mfd, int button) const;
  // Selects mode index on a display (as a click on the selection page would).
  void SetMode(int mfd, std::size_t mode);

  const Mfd* Display(int mfd) const { return Valid(mfd) ? &displays_[mfd] : nullptr; }

 private:
  static bool Valid(int mfd) { return mfd >= 0 && mfd < kCount; }
  const std::vector<std::optional<std::string>>* CurrentPage(int mfd) const;

  Mfd displays_[kCount];
  std::vector<MfdMode> modes_;
};

}  // namespace sim
