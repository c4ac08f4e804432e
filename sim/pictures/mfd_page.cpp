/*
 * Paints a display's page: a dark screen, a centred title and a label for each button that has
 * one. RenderMfdPage only wraps a new Surface in a raster for PaintMfdPage, which the cockpit
 * frame calls with a raster of its own.
 */
#include "sim/pictures/mfd_page.h"

#include <string>

#include "sim/pictures/palette.h"
#include "sim/pictures/raster.h"

namespace sim {
namespace {

constexpr Rgb kOff{0, 0, 0};
constexpr Rgb kScreen{12, 34, 18};
constexpr Rgb kTitle{120, 255, 150};
constexpr Rgb kLabel{210, 240, 215};
using palette::kTextScale;
constexpr double kMargin = 6;
// The button rows sit beside the screen from 13.6 % to 85 % of its height (the cockpit's buttons 0/6
// and 5/11); the labels are centred on them.
constexpr double kFirstRow = 0.136, kLastRow = 0.85;

}  // namespace

std::string MfdPageTitle(const MfdSet& mfds, int mfd) {
  const Mfd* d = mfds.Display(mfd);
  if (!d || !d->on) return "";
  if (d->selecting) return "SELECT MODE";
  // A mode number past the end of the list gives an empty title.
  return d->mode < mfds.modes().size() ? mfds.modes()[d->mode].name : "";
}

std::unique_ptr<Surface> RenderMfdPage(const MfdSet& mfds, int mfd) {
  auto page = std::make_unique<Surface>(kMfdPageSide, kMfdPageSide);
  Raster raster(page.get());
  PaintMfdPage(mfds, mfd, &raster);
  return page;
}

void PaintMfdPage(const MfdSet& mfds, int mfd, Raster* raster) {
  const Mfd* d = mfds.Display(mfd);
  if (!d || !d->on) {
    raster->Fill(kOff);
    return;
  }
  raster->Fill(kScreen);
  const std::string title = MfdPageTitle(mfds, mfd);
  raster->Text((kMfdPageSide - Raster::TextWidth(title, kTextScale)) / 2, kMargin, title, kTextScale, kTitle);
  const double h = Raster::TextHeight(kTextScale);
  for (int button = 0; button < 12; ++button) {
    const char* label = mfds.ButtonLabel(mfd, button);
    if (!label) continue;
    const int row = button % 6;
    // Buttons 2 and 8 share row 2, centred at 256 * (0.136 + 0.714 * 2 / 5), about 107.9 pixels
    // down.
    const double centre = kMfdPageSide * (kFirstRow + (kLastRow - kFirstRow) * row / 5);
    const double w = Raster::TextWidth(label, kTextScale);
    // Right-hand labels are placed by their width, so that they all end at the margin.
    const double x = button < 6 ? kMargin : kMfdPageSide - kMargin - w;
    raster->Text(x, centre - h / 2, label, kTextScale, kLabel);
  }
}

}  // namespace sim
