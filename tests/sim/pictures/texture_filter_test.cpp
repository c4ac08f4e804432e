// A label texture seen smaller than painted: the cockpit view averages the texels each pixel covers, so
// the picture reads as the texture shrunk, one-texel strokes included (sampling the nearest texel drops
// whole rows and columns of them).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "sim/cockpit/cockpit.h"
#include "sim/pictures/cockpit_view.h"
#include "sim/pictures/raster.h"
#include "sim/world/mesh.h"
#include "sim/world/vessel.h"

namespace sim {
namespace {

constexpr int kShrink = 3;              // texels a pixel across
constexpr int kTexW = 240, kTexH = 96;  // the label strip
constexpr int kRefColumns = 48;         // its left part is plain white, to read the shading from
constexpr int kPicW = 200, kPicH = 150;

int Gray(const std::uint8_t* bgr) { return (bgr[0] + bgr[1] + bgr[2]) / 3; }

TEST(CockpitView, AShrunkLabelReadsAsItsTextureDownscaled) {
  Mesh mesh;
  auto texture = std::make_unique<Surface>(kTexW, kTexH);
  Raster paint(texture.get());
  paint.Fill(Rgb{255, 255, 255});
  // Button labels drawn with one-texel strokes, at offsets that are not multiples of the shrink.
  paint.Text(kRefColumns + 4, 7, "REF SET", 1, Rgb{0, 0, 0});
  paint.Text(kRefColumns + 5, 38, "FRM AUT", 1, Rgb{0, 0, 0});
  paint.Text(kRefColumns + 3, 68, "1076.9 KG", 1, Rgb{0, 0, 0});
  const Surface& tex = *texture;
  mesh.textures.push_back(std::move(texture));

  // A quad square to the view at 1 m, kShrink texels to a pixel, its edges on pixel edges.
  const CockpitCamera camera(Vec3{0, 0, 0}, Vec3{0, 0, 1}, 40, kPicW, kPicH);
  const int quad_w = kTexW / kShrink, quad_h = kTexH / kShrink;
  const int left = kPicW / 2 - quad_w / 2, top = kPicH / 2 - quad_h / 2;
  const double x0 = (left - camera.centre_u) / camera.focal, x1 = (left + quad_w - camera.centre_u) / camera.focal;
  const double y0 = (camera.centre_v - top) / camera.focal, y1 = (camera.centre_v - top - quad_h) / camera.focal;
  MeshGroup quad;
  quad.texture = 1;
  quad.vertices = {{{x0, y0, 1}, {}, 0, 0}, {{x1, y0, 1}, {}, 1, 0}, {{x1, y1, 1}, {}, 1, 1}, {{x0, y1, 1}, {}, 0, 1}};
  quad.triangles = {0, 1, 2, 0, 2, 3};
  mesh.groups.push_back(quad);

  Vessel vessel("label", "label");
  VesselMesh m;
  m.mesh = &mesh;
  vessel.meshes.push_back(m);
  Cockpit cockpit;
  const std::unique_ptr<Surface> picture = RenderCockpitView(vessel, cockpit, CockpitScreens{}, camera);
  ASSERT_NE(picture, nullptr);
  auto at = [&](int x, int y) { return picture->pixels() + (static_cast<std::size_t>(y) * kPicW + x) * 4; };

  // The quad is lit evenly; its white part gives the factor.
  const double white = Gray(at(left + 4, top + quad_h / 2));
  ASSERT_GT(white, 150);
  int worst = 0, stroke_pixels = 0;
  for (int py = 0; py < quad_h; ++py) {
    for (int px = kRefColumns / kShrink; px < quad_w; ++px) {
      long sum = 0;
      for (int ty = py * kShrink; ty < (py + 1) * kShrink; ++ty) {
        for (int tx = px * kShrink; tx < (px + 1) * kShrink; ++tx) {
          sum += Gray(tex.pixels() + (static_cast<std::size_t>(ty) * kTexW + tx) * 4);
        }
      }
      const double expected = static_cast<double>(sum) / (kShrink * kShrink) * white / 255;
      const int got = Gray(at(left + px, top + py));
      if (expected < white - 20) ++stroke_pixels;
      worst = std::max(worst, std::abs(got - static_cast<int>(std::lround(expected))));
    }
  }
  EXPECT_GT(stroke_pixels, 100);  // the labels are there to be read
  EXPECT_LE(worst, 6) << "a pixel of the label region strays from the texture shrunk";
}

}  // namespace
}  // namespace sim
