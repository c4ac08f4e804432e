// The cockpit picture as the pilot sees it, with the module's painters really painting: the painted
// texts show in their colours where the mesh maps their texture areas, the displays show their pages
// (blank when off) and the HUD glass what the host drew.
#include <optional>

#include "sim/cockpit/eye_view.h"
#include "sim/pictures/cockpit_view.h"
#include "tests/fixtures/host_fixture.h"

namespace vxtest {
namespace {

constexpr int kLabelsArea = 31;  // display 0's label strip, buttons 0-5 (label texture)
constexpr int kStatusArea = 36;  // the pump status line (panel texture)
constexpr int kPumpKey = 25;

struct Channels {
  int r, g, b;
  explicit Channels(std::uint32_t c) : r(c & 0xFF), g(c >> 8 & 0xFF), b(c >> 16 & 0xFF) {}
};

// Ink classes that survive shading (a common factor on all three channels) and smoothed edges.
bool LabelGrey(std::uint32_t c) {
  const Channels k(c);
  return k.r >= 90 && std::abs(k.r - k.g) < 14 && std::abs(k.g - k.b) < 14;
}
bool StatusGreen(std::uint32_t c) {
  const Channels k(c);
  return k.g >= 80 && 3 * k.r < k.g && 3 * k.b < k.g;
}
bool StatusYellow(std::uint32_t c) {
  const Channels k(c);
  return k.r >= 80 && k.g >= 80 && 3 * k.b < k.r;
}

struct Box {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  void Add(double u, double v) {
    left = std::min(left, u), right = std::max(right, u), top = std::min(top, v), bottom = std::max(bottom, v);
  }
  bool empty() const { return !(left <= right); }
};

class CockpitViewTest : public HostFixture {
 protected:
  void SetUp() override {
    vessel_ = CreateVessel();
    ASSERT_NE(vessel_, nullptr);
    Sim().cockpit_host().Enter(vessel_);
    ASSERT_FALSE(vessel_->meshes.empty());
    ASSERT_NE(vessel_->meshes[0].mesh, nullptr);
  }

  const sim::TextureArea& Area(int id) {
    for (const sim::TextureArea& a : Sim().cockpit().texture_areas()) {
      if (a.id == id) return a;
    }
    ADD_FAILURE() << "no texture area " << id;
    return Sim().cockpit().texture_areas().front();
  }

  // The mesh texture index (1-based) of an area's surface.
  int TextureIndex(const sim::TextureArea& area) const {
    const sim::Mesh& mesh = *vessel_->meshes[0].mesh;
    for (std::size_t k = 0; k < mesh.textures.size(); ++k) {
      if (mesh.textures[k].get() == area.surface) return static_cast<int>(k) + 1;
    }
    return 0;
  }

  // Where texel point (tx, ty) of texture `index` is seen: through the mesh triangle whose texture
  // coordinates hold it, projected by the camera.
  std::optional<sim::Projection> WhereSeen(const sim::CockpitCamera& camera, int index, double tx, double ty) const {
    const sim::Mesh& mesh = *vessel_->meshes[0].mesh;
    const sim::Surface& texture = *mesh.textures[index - 1];
    const double u = tx / texture.width(), v = ty / texture.height();
    for (unsigned g = 0; g < mesh.groups.size(); ++g) {
      const sim::MeshGroup& group = mesh.groups[g];
      if (group.texture != index) continue;
      const std::vector<sim::MeshVertex> posed = vessel_->PosedGroup(0, g);
      for (std::size_t t = 0; t + 2 < group.triangles.size(); t += 3) {
        const sim::MeshVertex &a = posed[group.triangles[t]], &b = posed[group.triangles[t + 1]],
                              &c = posed[group.triangles[t + 2]];
        const double det = (b.u - a.u) * (c.v - a.v) - (c.u - a.u) * (b.v - a.v);
        if (det == 0) continue;
        const double wb = ((u - a.u) * (c.v - a.v) - (c.u - a.u) * (v - a.v)) / det;
        const double wc = ((b.u - a.u) * (v - a.v) - (u - a.u) * (b.v - a.v)) / det;
        if (wb < -1e-9 || wc < -1e-9 || wb + wc > 1 + 1e-9) continue;
        const sim::Vec3 p = a.pos * (1 - wb - wc) + b.pos * wb + c.pos * wc;
        const sim::Projection seen = camera.Project(p);
        if (seen.in_front) return seen;
      }
    }
    return std::nullopt;
  }

  // The part of the picture where the mesh shows an area's texels (it need not carry all of them).
  Box AreaInPicture(const sim::CockpitCamera& camera, const sim::TextureArea& area) const {
    Box box;
    const int index = TextureIndex(area);
    EXPECT_GT(index, 0) << "area " << area.id << " is not on a mesh texture";
    if (index == 0) return box;
    const RECT& r = area.rect;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        if (auto p = WhereSeen(camera, index, x + 0.5, y + 0.5)) box.Add(p->u, p->v);
      }
    }
    return box;
  }

  // Where the area's texels of one ink, as painted now, are seen in the picture.
  std::vector<sim::Projection> InkSeen(const sim::CockpitCamera& camera, const sim::TextureArea& area,
                                       bool (*ink)(std::uint32_t)) const {
    std::vector<sim::Projection> seen;
    const int index = TextureIndex(area);
    if (index == 0) return seen;
    const sim::Surface& texture = *vessel_->meshes[0].mesh->textures[index - 1];
    const RECT& r = area.rect;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        if (!ink(texture.Pixel(x, y))) continue;
        if (auto p = WhereSeen(camera, index, x + 0.5, y + 0.5)) seen.push_back(*p);
      }
    }
    return seen;
  }

  static bool InkNear(const sim::Surface& picture, const sim::Projection& p, bool (*ink)(std::uint32_t)) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (ink(picture.Pixel(static_cast<int>(p.u) + dx, static_cast<int>(p.v) + dy))) return true;
      }
    }
    return false;
  }

  static int Count(const sim::Surface& picture, const Box& box, bool (*ink)(std::uint32_t)) {
    int n = 0;
    for (int y = static_cast<int>(box.top); y <= static_cast<int>(box.bottom); ++y) {
      for (int x = static_cast<int>(box.left); x <= static_cast<int>(box.right); ++x) n += ink(picture.Pixel(x, y));
    }
    return n;
  }

  std::unique_ptr<sim::Surface> Picture(const sim::CockpitCamera& camera) {
    Sim().cockpit_host().Frame();  // the painters paint, the host draws the HUD
    const sim::CockpitScreens screens{&Sim().mfds(), &Sim().cockpit_host().hud_surface()};
    return sim::RenderCockpitView(*vessel_, Sim().cockpit(), screens, camera);
  }

  sim::Vessel* vessel_ = nullptr;
};

TEST_F(CockpitViewTest, StatusLineShowsThePaintedColourOfThePumpStateWhereTheMeshPutsIt) {
  const sim::CockpitCamera camera = sim::CockpitCamera::ForCockpit(*vessel_, Sim().cockpit());
  const Box status = AreaInPicture(camera, Area(kStatusArea));
  ASSERT_FALSE(status.empty());
  ASSERT_GE(status.right - status.left, 20) << "the status line is too small in the picture to be read";

  std::unique_ptr<sim::Surface> locked = Picture(camera);  // "PUMP: LOCKED" in green
  ASSERT_NE(locked, nullptr);
  EXPECT_GE(Count(*locked, status, StatusGreen), 10);
  EXPECT_EQ(Count(*locked, status, StatusYellow), 0);

  ASSERT_EQ(Sim().module_host().PressKey(vessel_, kPumpKey, true), 1);  // deploying: "PUMP: DEPLOY" in yellow
  std::unique_ptr<sim::Surface> deploying = Picture(camera);
  EXPECT_GE(Count(*deploying, status, StatusYellow), 10);
  EXPECT_EQ(Count(*deploying, status, StatusGreen), 0);
}

TEST_F(CockpitViewTest, LabelStripShowsThePaintedLabelsOnlyWhileItsDisplayIsOn) {
  const sim::CockpitCamera camera = sim::CockpitCamera::ForCockpit(*vessel_, Sim().cockpit());
  std::unique_ptr<sim::Surface> on = Picture(camera);
  ASSERT_NE(on, nullptr);
  const std::vector<sim::Projection> labels = InkSeen(camera, Area(kLabelsArea), LabelGrey);
  ASSERT_GE(labels.size(), 30u) << "the painted labels are not on the mesh";
  int shown = 0;
  for (const sim::Projection& p : labels) shown += InkNear(*on, p, LabelGrey);
  EXPECT_GE(shown, static_cast<int>(labels.size() * 3 / 4));

  Sim().mfds().ToggleOn(0);  // off: the host gives no labels, the strip is painted empty
  std::unique_ptr<sim::Surface> off = Picture(camera);
  int still = 0;
  for (const sim::Projection& p : labels) still += LabelGrey(off->Pixel(static_cast<int>(p.u), static_cast<int>(p.v)));
  EXPECT_EQ(still, 0);
}

TEST_F(CockpitViewTest, ScreensShowTheirPagesAndTheHudWhatTheHostDrew) {
  const sim::CockpitCamera camera = sim::CockpitCamera::ForCockpit(*vessel_, Sim().cockpit());
  const sim::Cockpit& cockpit = Sim().cockpit();
  ASSERT_EQ(cockpit.mfds().size(), 2u);
  ASSERT_EQ(cockpit.hud_count(), 1);
  // A screen's picture area: its group's corners projected.
  auto screen = [&](int mfd) {
    Box box;
    const VCMFDSPEC& display = cockpit.mfds().at(mfd);
    for (const sim::MeshVertex& v : vessel_->PosedGroup(display.nmesh, display.ngroup)) {
      const sim::Projection p = camera.Project(v.pos);
      box.Add(p.u, p.v);
    }
    return box;
  };
  auto lit = [](std::uint32_t c) {
    const Channels k(c);
    return k.r + k.g + k.b > 300;
  };
  Sim().mfds().ToggleOn(1);
  std::unique_ptr<sim::Surface> picture = Picture(camera);
  ASSERT_NE(picture, nullptr);
  const Box on = screen(0), off = screen(1);
  ASSERT_FALSE(on.empty());
  ASSERT_FALSE(off.empty());
  // Shrunk for the blank one: the screen is a trapezoid in perspective, its bounding box's corners
  // show the panel.
  auto inner = [](Box b) {
    const double dx = 0.2 * (b.right - b.left), dy = 0.2 * (b.bottom - b.top);
    return Box{b.left + dx, b.top + dy, b.right - dx, b.bottom - dy};
  };
  int on_lit = 0, off_lit = 0, off_dark = 0, off_pixels = 0;
  for (int y = static_cast<int>(on.top); y < on.bottom; ++y) {
    for (int x = static_cast<int>(on.left); x < on.right; ++x) on_lit += lit(picture->Pixel(x, y));
  }
  for (int y = static_cast<int>(inner(off).top); y < inner(off).bottom; ++y) {
    for (int x = static_cast<int>(inner(off).left); x < inner(off).right; ++x) {
      ++off_pixels;
      off_lit += lit(picture->Pixel(x, y));
      off_dark += picture->Pixel(x, y) == 0;
    }
  }
  EXPECT_GE(on_lit, 50) << "display 0's page (mode name, labels) is not drawn";
  EXPECT_EQ(off_lit, 0);
  EXPECT_EQ(off_dark, off_pixels) << "a display that is off shows a blank screen";

  // The HUD's centre marker, drawn by the host's default HUD, is seen where the HUD glass's centre is.
  const sim::Projection centre = camera.Project(sim::Vec3{0, 0, 2.067});
  ASSERT_TRUE(centre.in_front);
  int green = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const Channels k(picture->Pixel(static_cast<int>(centre.u) + dx, static_cast<int>(centre.v) + dy));
      green += k.g > 200 && k.r < 100 && k.b < 100;
    }
  }
  EXPECT_GE(green, 3);
}

}  // namespace
}  // namespace vxtest
