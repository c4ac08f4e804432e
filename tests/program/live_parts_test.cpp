// The live page's parts without a browser or a network: the command lines the page sends, the request
// handling's refusals and what reaches the queue, and the times of a recording begun mid-flight.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "sim/files/file_util.h"
#include "sim/files/recorder.h"
#include "sim/flight/flight.h"
#include "sim/live/live_commands.h"
#include "sim/live/live_flight.h"
#include "sim/live/live_segments.h"
#include "sim/live/live_site.h"
#include "sim/pictures/cockpit_view.h"
#include "sim/pictures/png_writer.h"
#include "sim/report/svg_plot.h"
#include "tests/fixtures/alloc_tracker.h"
#include "tests/fixtures/test_files.h"

namespace vxtest {
namespace {

using sim::LiveCommand;
using sim::LiveCommandKind;

TEST(LiveCommandTest, WellFormedLinesAreReadAndEverythingElseIsRefused) {
  struct Good {
    std::string text;
    LiveCommandKind kind;
  };
  for (const Good& g : std::vector<Good>{{"click-at 400 300", LiveCommandKind::kClickAt},
                                         {"key 25", LiveCommandKind::kKey},
                                         {"key 0 up", LiveCommandKind::kKey},
                                         {"pause\n", LiveCommandKind::kPause},
                                         {"warp max", LiveCommandKind::kWarp},
                                         {"warp 100", LiveCommandKind::kWarp},
                                         {"focus Tanker-2", LiveCommandKind::kFocus},
                                         {"record start", LiveCommandKind::kRecordStart},
                                         {"record stop", LiveCommandKind::kRecordStop},
                                         {"reset", LiveCommandKind::kReset},
                                         {"reload", LiveCommandKind::kReload},
                                         {"timeline 12.5", LiveCommandKind::kTimeline},
                                         {"live", LiveCommandKind::kLive},
                                         {"fly-on", LiveCommandKind::kFlyOn}}) {
    LiveCommand c;
    const char* why = nullptr;
    EXPECT_TRUE(sim::ParseLiveCommand(g.text, &c, &why)) << g.text << ": " << (why ? why : "");
    EXPECT_EQ(c.kind, g.kind) << g.text;
  }
  LiveCommand c;
  const char* why = nullptr;
  ASSERT_TRUE(sim::ParseLiveCommand("key 25 up", &c, &why));
  EXPECT_EQ(c.code, 25);
  EXPECT_FALSE(c.down);
  ASSERT_TRUE(sim::ParseLiveCommand("focus Tanker-2", &c, &why));
  EXPECT_STREQ(c.vessel, "Tanker-2");
  ASSERT_TRUE(sim::ParseLiveCommand("warp max", &c, &why));
  EXPECT_EQ(c.warp, 0);
  ASSERT_TRUE(sim::ParseLiveCommand("timeline 0", &c, &why));
  EXPECT_EQ(c.time, 0);

  const std::string long_name(sim::LiveCommand::kNameSize, 'a');
  for (const std::string& bad : std::vector<std::string>{"",
                                                         "fly",
                                                         "click-at 1",
                                                         "click-at 1 nan",
                                                         "click-at inf 2",
                                                         "click-at 1 2 3",
                                                         "key 256",
                                                         "key -1",
                                                         "key 2.5",
                                                         "key 25 down",
                                                         "pause now",
                                                         "warp 0",
                                                         "warp -3",
                                                         "warp 10001",
                                                         "warp 1e-300",
                                                         "warp 0.0009",
                                                         "warp",
                                                         "focus",
                                                         "focus a b",
                                                         "focus a:b",
                                                         "focus " + long_name,
                                                         "record",
                                                         "record pause",
                                                         "timeline",
                                                         "timeline -1",
                                                         "timeline inf",
                                                         "timeline 3 4",
                                                         "live now",
                                                         "key 25\nkey 26",
                                                         std::string("key\0 25", 7)}) {
    LiveCommand kept;
    kept.code = 7;
    EXPECT_FALSE(sim::ParseLiveCommand(bad, &kept, &why)) << bad;
    EXPECT_NE(why, nullptr) << bad;
    EXPECT_EQ(kept.code, 7) << bad << ": a refused line leaves the command alone";
  }
}

// Push hands back a running number that starts at 1 and counts accepted commands. It is not a
// position in the queue: draining does not set it back, and a refused push uses none up.
TEST(LiveCommandTest, TheQueueIsBoundedAndKeepsTheOrder) {
  sim::LiveCommandQueue queue;
  LiveCommand c;
  std::size_t number = 0;
  for (std::size_t i = 0; i < sim::LiveCommandQueue::kCapacity; ++i) {
    c.code = static_cast<int>(i);
    ASSERT_TRUE(queue.Push(c, &number));
    EXPECT_EQ(number, i + 1);
  }
  EXPECT_FALSE(queue.Push(c)) << "a full queue refuses rather than grows";
  // Draining fewer than are waiting takes the oldest, codes 0 to 7, and frees their places. The
  // next push therefore succeeds, and its number is kCapacity + 1 even though the queue had just
  // refused one.
  LiveCommand out[8];
  ASSERT_EQ(queue.Drain(out, 8), 8u);
  EXPECT_EQ(out[0].code, 0);
  EXPECT_EQ(out[7].code, 7);
  EXPECT_TRUE(queue.Push(c, &number));
  EXPECT_EQ(number, sim::LiveCommandQueue::kCapacity + 1);
}

// Requests as the server hands them over; the token and the address are the run's.
class LiveSiteTest : public ::testing::Test {
 protected:
  static constexpr const char* kToken = "00112233445566778899aabbccddeeff";
  LiveSiteTest() : site_(kToken, &queue_, &published_) {
    site_.SetHosts({"127.0.0.1:8470", "localhost:8470"});
    site_.set_frame_wait(std::chrono::milliseconds(0));
    site_.set_answer_wait(std::chrono::milliseconds(0));  // no flight answers here: every command is queued
  }
  sim::LiveResponse Send(std::string_view method, std::string_view path, std::string_view host, std::string_view token,
                         std::string_view body = "", std::string_view after = "") {
    return site_.Handle(sim::LiveRequest{method, path, after, host, token, body, {}, {}});
  }

  // The queue and the published state come before site_ because it is given their addresses:
  // members are built in this order and destroyed in reverse, so both exist for as long as site_
  // does.
  sim::LiveCommandQueue queue_;
  sim::LivePublished published_;
  sim::LiveSite site_;
};

TEST_F(LiveSiteTest, OnlyACommandWithTheServedHostAndTheTokenReachesTheQueue) {
  struct Case {
    std::string method, path, host, token, body;
    int status;
  };
  const std::string token = kToken;
  // Differs from the real token in its last digit only, so a comparison that stops early would let
  // it through. The token.substr(1) case below covers a wrong length instead.
  const std::string other = "00112233445566778899aabbccddeefe";
  const std::vector<Case> cases = {
      {"POST", "/command", "127.0.0.1:8470", token, "pause", 202},
      {"POST", "/command", "LOCALHOST:8470", token, "resume", 202},  // host names are not case-sensitive
      {"POST", "/command", "127.0.0.1:8470", "", "pause", 403},
      {"POST", "/command", "127.0.0.1:8470", other, "pause", 403},
      {"POST", "/command", "127.0.0.1:8470", token.substr(1), "pause", 403},
      {"POST", "/command", "attacker.example:8470", token, "pause", 403},  // a name rebound to loopback
      {"POST", "/command", "127.0.0.1:8471", token, "pause", 403},
      {"POST", "/command", "127.0.0.1", token, "pause", 403},
      {"POST", "/command", "", token, "pause", 400},
      {"POST", "/command", "127.0.0.1:8470", token, "pause please", 400},
      {"POST", "/command", "127.0.0.1:8470", token, std::string(sim::kMaxCommandBytes + 1, 'x'), 413},
      {"GET", "/command", "127.0.0.1:8470", token, "", 405},
      {"PUT", "/", "127.0.0.1:8470", token, "", 405},
      {"GET", "/state", "attacker.example:8470", "", "", 403},
      {"GET", "/../etc/passwd", "127.0.0.1:8470", "", "", 404},
      {"GET", "/live.js/", "127.0.0.1:8470", "", "", 404},
      {"GET", "/state", "127.0.0.1:8470", "", "x", 400},
  };
  // Counts the 202 answers so far. Comparing it with the queue after each request, not once at the
  // end, ties a command that slipped in to the very request that brought it.
  std::size_t queued = 0;
  for (const Case& c : cases) {
    const sim::LiveResponse r = Send(c.method, c.path, c.host, c.token, c.body);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " Host " << c.host << ": " << r.body;
    if (c.status == 202) ++queued;
    EXPECT_EQ(queue_.pushed(), queued) << c.method << " " << c.path << " Host " << c.host << " " << c.body;
  }
}

// Served beyond loopback: nothing without the token, by the address printed (then a cookie for the
// origin, named for the port) or by that cookie; commands still need the header token too.
TEST_F(LiveSiteTest, BeyondLoopbackNothingIsServedWithoutTheTokenAndTheAddressWithItSetsTheCookie) {
  site_.RequireToken("veltrix_token_8470");
  struct Case {
    std::string method, path, query_token, cookies, header_token;
    int status;
    bool sets_cookie;
  };
  const std::string t = kToken;
  const std::string other = "00112233445566778899aabbccddeefe";
  const std::vector<Case> cases = {
      {"GET", "/", "", "", "", 403, false},
      {"GET", "/state", "", "", "", 403, false},
      {"GET", "/", other, "", "", 403, false},
      {"GET", "/", t, "", "", 200, true},
      {"GET", "/state", "", "veltrix_token_8470=" + t, "", 200, false},
      {"GET", "/state", "", "a=b; veltrix_token_8470=" + t + "; c=d", "", 200, false},
      {"GET", "/state", "", "veltrix_token_8470=" + other, "", 403, false},
      {"GET", "/state", "", "veltrix_token_8471=" + t, "", 403, false},  // another program's cookie
      {"GET", "/state", "", "xveltrix_token_8470=" + t, "", 403, false},
      {"GET", "/live.js", t, "veltrix_token_8470=" + t, "", 200, false},
      {"POST", "/command", "", "veltrix_token_8470=" + t, "", 403, false},
      {"POST", "/command", "", "veltrix_token_8470=" + t, t, 202, false},
      {"POST", "/command", "", "", t, 403, false},
  };
  for (const Case& c : cases) {
    const sim::LiveResponse r = site_.Handle(sim::LiveRequest{c.method, c.path, "", "127.0.0.1:8470", c.header_token,
                                                              c.method == "POST" ? "pause" : "", c.query_token,
                                                              c.cookies});
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " ?token=" << c.query_token << " " << c.cookies;
    std::string cookie;
    for (const auto& [name, value] : r.headers) {
      if (name == "Set-Cookie") cookie = value;
    }
    EXPECT_EQ(cookie.empty(), !c.sets_cookie) << c.path << " " << cookie;
    if (c.sets_cookie) {
      EXPECT_EQ(cookie, "veltrix_token_8470=" + t + "; Path=/; HttpOnly; SameSite=Strict");
    }
  }
  // A foreign Host is refused before the token is looked at.
  EXPECT_EQ(site_.Handle(sim::LiveRequest{"GET", "/", "", "attacker.example:8470", "", "", t, ""}).status, 403);
}

TEST_F(LiveSiteTest, ThePageCarriesTheTokenAndWhatItFetchesIsServed) {
  const sim::LiveResponse page = Send("GET", "/", "127.0.0.1:8470", "");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("content=\"" + std::string(kToken) + "\""), std::string::npos);
  bool csp = false, nosniff = false;
  for (const auto& [name, value] : page.headers) {
    csp = csp || (name == "Content-Security-Policy" && value.find("frame-ancestors 'none'") != std::string::npos);
    nosniff = nosniff || name == "X-Content-Type-Options";
  }
  EXPECT_TRUE(csp);
  EXPECT_TRUE(nosniff);
  EXPECT_EQ(Send("GET", "/live.js", "127.0.0.1:8470", "").status, 200);
  EXPECT_EQ(Send("GET", "/state", "127.0.0.1:8470", "").content_type, "application/json");
  // No frame published yet: the wait ends with nothing, and a frame number must be one.
  EXPECT_EQ(Send("GET", "/frame.png", "127.0.0.1:8470", "", "", "0").status, 204);
  EXPECT_EQ(Send("GET", "/frame.png", "127.0.0.1:8470", "", "", "-1").status, 400);
  EXPECT_EQ(Send("GET", "/frame.png", "127.0.0.1:8470", "", "", "99999999999999999999").status, 400);

  // A frame published: its PNG, numbered, with the commands applied before it.
  std::vector<std::uint8_t> pixels(4 * 3 * 2, 0x80);
  std::string png, why;
  ASSERT_TRUE(sim::EncodePng(pixels.data(), 3, 2, sim::PngSettings{sim::PngFilter::kSub, 1}, &png, &why)) << why;
  published_.PublishFrame(png, 3, 2, 5);
  const sim::LiveResponse frame = Send("GET", "/frame.png", "127.0.0.1:8470", "", "", "0");
  ASSERT_EQ(frame.status, 200);
  EXPECT_EQ(frame.content_type, "image/png");
  EXPECT_EQ(frame.body.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
  std::string seq, commands;
  for (const auto& [name, value] : frame.headers) {
    if (name == "X-Frame-Seq") seq = value;
    if (name == "X-Commands") commands = value;
  }
  EXPECT_EQ(seq, "1");
  EXPECT_EQ(commands, "5");
  EXPECT_EQ(Send("GET", "/frame.png", "127.0.0.1:8470", "", "", "1").status, 204) << "no newer frame";
}

TEST_F(LiveSiteTest, ThePlotsDrawEachVesselInItsColourAndAFlatSeriesOnAReadableAxis) {
  auto plots = std::make_unique<sim::LivePlots>();
  plots->line_count = 2;
  for (std::size_t v = 0; v < 2; ++v) {
    sim::LivePlots::Line& line = plots->lines[v];
    std::snprintf(line.vessel, sizeof line.vessel, "Tanker-%zu", v + 1);
    line.count = 20;
    for (std::size_t i = 0; i < line.count; ++i) {
      // A rate that is rounding noise about zero, and propellant that only one of them uses.
      line.samples[i] =
          sim::LiveSample{0.1 * static_cast<double>(i),        0, 0,
                          1080.0 - static_cast<double>(v * i), 0, sim::Vec3{i % 2 ? -1.5e-16 : 0.0, 0, 0}};
    }
  }
  published_.PublishPlots(*plots);
  const std::string html = Send("GET", "/plots", "127.0.0.1:8470", "").body;
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = html.find(what); at != std::string::npos; at = html.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("data-series=\"Tanker-1\""), 4u) << "pump, pipe, propellant, speed";
  EXPECT_EQ(count("data-series=\"Tanker-2\""), 4u);
  EXPECT_EQ(count("data-series=\"Tanker-1 x\""), 1u);
  EXPECT_EQ(count(std::string("stroke=\"") + sim::kPlotColours[0] + "\""),
            count(std::string("stroke=\"") + sim::kPlotColours[1] + "\""))
      << "each vessel drawn in its own colour, as often as the other";
  EXPECT_GT(count(std::string("stroke=\"") + sim::kPlotColours[1] + "\""), 0u);
  EXPECT_EQ(html.find("e-16"), std::string::npos) << "the noise is not an axis";
}

// Whatever a module names its vessel or says in an event, the state parses and reads back: quotes and
// control characters escaped, bytes that are not UTF-8 replaced, a number that is not finite null.
TEST_F(LiveSiteTest, TheStateIsJsonWhateverItsTextAndNumbers) {
  sim::LiveState state;
  state.vessel_count = 1;
  sim::TraceRow row;
  row.vessel = "Red \"One\"\n\xff";
  row.pump_state = 3;
  row.vel.x = std::nan("");
  row.docked_to = "Blue";
  state.vessels[0].Set(row);
  state.event_count = 1;
  state.events[0].time = 1.5;
  std::snprintf(state.events[0].text, sizeof state.events[0].text, "%s", "</script>\t&");
  state.focus = 0;
  published_.Publish(state);
  const sim::LiveResponse r = Send("GET", "/state", "127.0.0.1:8470", "");
  ASSERT_EQ(r.status, 200);
  const nlohmann::json j = nlohmann::json::parse(r.body);
  EXPECT_EQ(j["focus"], 0);
  ASSERT_EQ(j["vessels"].size(), 1u);
  EXPECT_EQ(j["vessels"][0]["name"], "Red \"One\"\n\xef\xbf\xbd");
  EXPECT_EQ(j["vessels"][0]["pump"], "DEPLOY");
  EXPECT_TRUE(j["vessels"][0]["speed"].is_null());
  EXPECT_EQ(j["vessels"][0]["docked"], true) << "the mate's name copied with the row";
  std::string keys;  // the page's fields, in its order
  const nlohmann::ordered_json in_order = nlohmann::ordered_json::parse(r.body)["vessels"][0];
  for (const auto& field : in_order.items()) keys += field.key() + " ";
  EXPECT_EQ(keys, "name pump_state pump pipe_pos propellant speed vrot_x vrot_y vrot_z docked ");
  EXPECT_EQ(j["events"][0]["t"], 1.5);
  EXPECT_EQ(j["events"][0]["text"], "</script>\t&");
  for (char c : r.body) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "non-ASCII is escaped";
}

// The page's records hold texts in fixed arrays: a text is cut to fit and always ended, and an empty view
// (whose data may be null, which memcpy may not take: the sanitizer build says so) gives an empty text.
TEST(LiveTextTest, IsCutToFitAndEndedEvenWhenEmpty) {
  const struct {
    std::string_view from;
    const char* want;
  } cases[] = {{std::string_view(), ""}, {"", ""}, {"abc", "abc"}, {"abcd", "abc"}, {"abcdefgh", "abc"}};
  for (const auto& c : cases) {
    char to[4];
    std::memset(to, 'x', sizeof to);
    sim::CopyLiveText(c.from, to);
    EXPECT_STREQ(to, c.want) << c.from;
  }
}

TEST(LiveRecordingTest, ARecordingBegunMidFlightCountsItsStepsFromItsStart) {
  const std::string dir = ScratchDirForCurrentTest() + "/rec";
  const double dt = 0.02;
  const double origin = 30 * dt;  // the flight's time after step 30, as its steps end
  sim::Recorder recorder;
  // The origin is set before Start; the times handed in afterwards are the flight's, and the log
  // must hold them less the origin: step 31 becomes step 1, and the end at step 80 becomes step
  // 50.
  recorder.set_origin(origin);
  std::string error;
  ASSERT_TRUE(recorder.Start(dir, sim::ScenarioFile{}, dt, &error)) << error;
  recorder.AddEvent(sim::RecordedEvent{31 * dt, "Tanker-1", "PIPE", "IN"});    // on the step grid
  recorder.AddEvent(sim::RecordedEvent{origin + 0.005, "Tanker-1", "X", ""});  // off it: as it came
  ASSERT_TRUE(recorder.Finish(sim::RecordingEnd::kComplete, 80 * dt, &error)) << error;
  const std::string log = ReadText(dir + "/events.log");
  char expected[200];
  // Step 1 after the start is where a replay's step 1 ends: dt, not 31 * dt - 30 * dt, which is not dt.
  std::snprintf(expected, sizeof expected, "%.17g Tanker-1 PIPE IN\n%.17g Tanker-1 X \nend complete %.17g\n", 1 * dt,
                origin + 0.005 - origin, 50 * dt);
  // The three lines are sought as one piece, which also fixes their order and that nothing stands
  // between them. Seventeen significant digits tell any two doubles apart, so a time off by its
  // last bit fails.
  EXPECT_NE(log.find(expected), std::string::npos) << log;
  EXPECT_NE(31 * dt - origin, 1 * dt) << "the case shows nothing if the plain difference were on the grid";
}

TEST(LiveSegmentTest, AnEndedSegmentIsKeptUnderNumberedNamesThatSort) {
  struct Case {
    std::string path, kept;
  };
  for (const Case& c : std::vector<Case>{{"trace.csv", "trace.001.csv"},
                                         {"out/trace", "out/trace.001"},
                                         {"a.b/trace", "a.b/trace.001"},
                                         {"rec/", "rec.001"},
                                         {".hidden", ".hidden.001"},
                                         {"x/y.tar.csv", "x/y.tar.001.csv"}}) {
    EXPECT_EQ(sim::SegmentName(c.path, 1), c.kept) << c.path;
  }
  EXPECT_LT(sim::SegmentName("trace.csv", 9), sim::SegmentName("trace.csv", 10));
  EXPECT_LT(sim::SegmentName("trace.csv", 999), "trace.csv") << "the segment being flown sorts last";

  const std::string dir = ScratchDirForCurrentTest();
  sim::RunOptions options;
  options.trace = dir + "/trace.csv";
  options.record_dir = dir + "/rec";
  options.pipe_frames_dir = dir + "/pipe";  // never written: nothing to keep
  std::string error;
  WriteText(options.trace, "t\n0\n");
  ASSERT_TRUE(sim::MakeDirectories(options.record_dir, &error)) << error;
  WriteText(options.record_dir + "/events.log", "events\n");
  std::vector<std::string> kept;
  ASSERT_TRUE(sim::KeepSegment(options, 2, &kept, &error)) << error;
  EXPECT_EQ(kept, (std::vector<std::string>{dir + "/trace.002.csv", dir + "/rec.002/"}));
  EXPECT_EQ(ReadText(dir + "/trace.002.csv"), "t\n0\n");
  EXPECT_EQ(ReadText(dir + "/rec.002/events.log"), "events\n");
  EXPECT_FALSE(std::filesystem::exists(options.trace)) << "the next segment starts its own";
}

// The flight as `live` flies it, without a server: at full speed and no frame due, a step with the live
// page among the observers and the queue drained before it allocates nothing (the allocations of
// a flight of 100 steps and one of 1,100 are the same: those of setting up and of the first frame).
TEST(LiveFlightTest, StepsWithoutAFrameForThePageAllocateNothing) {
  auto allocations = [](long steps) {
    sim::RunOptions options;
    options.scenario = sim::ProgramDirectory() + "/flights/demo.scn";
    options.no_frames = true;
    options.quiet = true;
    options.live.on = true;
    options.until = 1e9;
    sim::FlightInputs inputs;
    std::string error;
    EXPECT_TRUE(sim::ReadFlightInputs(options, &inputs, &error)) << error;
    sim::Flight flight(options, std::move(inputs));
    EXPECT_TRUE(flight.SetUp(&error)) << error;
    sim::LiveCommandQueue queue;
    sim::LivePublished published;
    sim::LiveControl control;
    control.queue = &queue;
    control.published = &published;
    control.warp = 0;  // as fast as it goes: no waiting
    sim::LiveDriver driver(&flight, &control);
    const std::size_t before = Allocations().news;
    EXPECT_TRUE(flight.Fly(steps, &error)) << error;
    // The first frame is painted and encoded on the renderer's thread: counted once it is out.
    for (int i = 0; i < 1000 && published.frame_seq() < 1; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(published.frame_seq(), 1);
    return Allocations().news - before;
  };
  allocations(10);  // the module loaded once, its fonts and caches made
  EXPECT_EQ(allocations(100), allocations(1100));
}

// The eye view taken on the flight's thread and painted from the copy is the picture `run` makes, and
// a frame taken and painted again into the same storage allocates nothing.
TEST(LiveFlightTest, AFrameTakenAndPaintedIsThePictureAndAllocatesNothingOnceWarm) {
  sim::RunOptions options;
  options.scenario = sim::ProgramDirectory() + "/flights/demo.scn";
  options.script = sim::ProgramDirectory() + "/flights/demo.inp";
  options.quiet = true;
  options.until = 8;  // the pipe deploying: an animated pose and a painted panel
  sim::FlightInputs inputs;
  std::string error;
  ASSERT_TRUE(sim::ReadFlightInputs(options, &inputs, &error)) << error;
  sim::Flight flight(options, std::move(inputs));
  ASSERT_TRUE(flight.SetUp(&error)) << error;
  ASSERT_TRUE(flight.Fly(400, &error)) << error;
  flight.pacer().PaintNow();
  sim::Simulation& simulation = flight.simulation();
  const sim::Vessel& focus = *simulation.cockpit_host().focus();
  const sim::CockpitCamera camera = sim::CockpitCamera::ForCockpit(focus, simulation.cockpit());
  const sim::CockpitScreens screens{&simulation.mfds(), &simulation.cockpit_host().hud_surface()};
  const std::unique_ptr<sim::Surface> picture = sim::RenderCockpitView(focus, simulation.cockpit(), screens, camera);
  ASSERT_TRUE(picture);
  sim::CockpitFrame frame;
  sim::CockpitPainter painter;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(camera.width) * camera.height * 4);
  frame.Take(focus, simulation.cockpit(), screens, camera);
  ASSERT_TRUE(painter.Paint(frame, pixels.data()));
  EXPECT_EQ(std::memcmp(pixels.data(), picture->pixels(), pixels.size()), 0);
  const std::size_t before = Allocations().news;
  frame.Take(focus, simulation.cockpit(), screens, camera);
  ASSERT_TRUE(painter.Paint(frame, pixels.data()));
  EXPECT_EQ(Allocations().news - before, 0u);
  EXPECT_EQ(std::memcmp(pixels.data(), picture->pixels(), pixels.size()), 0);
  // Painted in bands of rows, each painter taking the next band in whatever order (as the live
  // renderer's threads do), the same.
  std::vector<std::uint8_t> banded(pixels.size());
  sim::CockpitPainter painters[2];
  const int cuts[5] = {0, 7, camera.height / 3, camera.height / 2, camera.height};
  const int order[4] = {2, 0, 3, 1};
  for (int k = 0; k < 4; ++k) {
    const int b = order[k];
    ASSERT_TRUE(painters[k % 2].Paint(frame, banded.data() + static_cast<std::size_t>(cuts[b]) * camera.width * 4,
                                      cuts[b], cuts[b + 1] - cuts[b]));
  }
  EXPECT_EQ(std::memcmp(banded.data(), picture->pixels(), banded.size()), 0);
}

// Any change of warp keeps the page live: after each one, the state goes on changing at once, not only
// when a command comes. (From warp max to 1x it used to stand for minutes: the frame pacer's clock,
// read once in tens of thousands of calls at full speed, was hardly read again once the steps waited.)
TEST(LiveFlightTest, EveryChangeOfWarpKeepsTheStateComing) {
  sim::RunOptions options;
  options.scenario = sim::ProgramDirectory() + "/flights/demo.scn";
  options.quiet = true;
  options.fps = 30;  // as live flies unless told
  options.live.on = true;
  options.until = 1e9;
  sim::FlightInputs inputs;
  std::string error;
  ASSERT_TRUE(sim::ReadFlightInputs(options, &inputs, &error)) << error;
  sim::Flight flight(options, std::move(inputs));
  ASSERT_TRUE(flight.SetUp(&error)) << error;
  sim::LiveCommandQueue queue;
  sim::LivePublished published;
  sim::LiveControl control;
  control.queue = &queue;
  control.published = &published;
  sim::LiveDriver driver(&flight, &control);
  bool flown = false;
  std::thread flying([&] { flown = flight.Fly(LONG_MAX, &error); });
  auto send = [&](const char* text) {
    LiveCommand c;
    const char* why = nullptr;
    ASSERT_TRUE(sim::ParseLiveCommand(text, &c, &why)) << text;
    ASSERT_TRUE(queue.Push(c));
  };
  // True when, within 0.5 s of the change, the flight shows warp `warp` and then a later time than the
  // first state that showed it (the command's own publication does not count). A sanitized build runs
  // several times slower, beside the other suites on a busy machine: it gets 2 s (the stall this catches
  // lasted minutes).
  using Clock = std::chrono::steady_clock;
#if defined(__SANITIZE_ADDRESS__)
  const auto window = std::chrono::milliseconds(2000);
#else
  const auto window = std::chrono::milliseconds(500);
#endif
  auto keeps_coming = [&](double warp) {
    const auto end = Clock::now() + window;
    double first = -1;
    while (Clock::now() < end) {
      const sim::LiveState s = published.State();
      if (s.warp == warp) {
        if (first < 0) first = s.time;
        if (s.time > first) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  };
  const std::vector<std::pair<const char*, double>> warps = {{"1", 1}, {"10", 10}, {"100", 100}, {"max", 0}};
  for (const auto& [from, from_warp] : warps) {
    for (const auto& [to, to_warp] : warps) {
      if (from == to) continue;
      send((std::string("warp ") + from).c_str());
      EXPECT_TRUE(keeps_coming(from_warp)) << "warp " << from << " (before " << to << ")";
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // long enough for the pace to be learnt
      send((std::string("warp ") + to).c_str());
      EXPECT_TRUE(keeps_coming(to_warp)) << "warp " << from << " then " << to;
    }
  }
  send("reset");  // ends the flight as a reset does
  flying.join();
  EXPECT_TRUE(flown) << error;
}

// What the flight cannot do now is refused with a reason and changes nothing; what the host sees
// happen (a docking) and what the person did are in the page's log; the plots keep one line a vessel
// whichever has the focus. The docking flight, at full speed.
TEST(LiveFlightTest, CommandsTheFlightCannotDoAreRefusedAndTheLogAndPlotsFollowEveryVessel) {
  sim::RunOptions options;
  options.scenario = sim::ProgramDirectory() + "/flights/docking.scn";
  options.script = sim::ProgramDirectory() + "/flights/docking.inp";
  options.quiet = true;
  options.live.on = true;
  options.until = 1e9;
  sim::FlightInputs inputs;
  std::string error;
  ASSERT_TRUE(sim::ReadFlightInputs(options, &inputs, &error)) << error;
  sim::Flight flight(options, std::move(inputs));
  ASSERT_TRUE(flight.SetUp(&error)) << error;
  sim::LiveCommandQueue queue;
  sim::LivePublished published;
  sim::LiveControl control;
  control.queue = &queue;
  control.published = &published;
  control.out_dir = ScratchDirForCurrentTest();
  control.warp = 0;
  sim::LiveDriver driver(&flight, &control);
  bool flown = false;
  std::thread flying([&] { flown = flight.Fly(LONG_MAX, &error); });
  // The answer the flight gives, as "STATUS text".
  auto send = [&](const char* text) {
    LiveCommand c;
    const char* why = nullptr;
    EXPECT_TRUE(sim::ParseLiveCommand(text, &c, &why)) << text;
    std::size_t number = 0;
    EXPECT_TRUE(queue.Push(c, &number));
    sim::LiveAnswer answer;
    if (!queue.AwaitAnswer(number, std::chrono::seconds(10), &answer)) return std::string("no answer");
    return std::to_string(answer.status) + " " + answer.text;
  };
  auto wait_until = [&](double t) {
    for (int i = 0; i < 2000 && published.State().time < t; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  wait_until(15);  // docked by 14 s
  EXPECT_EQ(send("step"), "409 step is for a paused flight: pause first");
  EXPECT_EQ(send("record stop"), "409 not recording: nothing to stop");
  EXPECT_EQ(send("focus Nobody"), "400 no vessel named Nobody: the focus stays");
  EXPECT_EQ(send("record start"), "200 recording into " + control.out_dir + "/recording-001");
  EXPECT_EQ(send("record start"), "409 already recording: stop it first");
  EXPECT_EQ(send("focus Tanker-2"), "200 focus on Tanker-2");
  const double focused_at = published.State().time;
  EXPECT_EQ(send("pause"), "200 paused");
  EXPECT_EQ(send("step"), "200 one step");
  EXPECT_EQ(send("resume"), "200 running");
  wait_until(focused_at + 2);
  EXPECT_EQ(send("record stop"), "200 recording stopped");
  const sim::LiveState state = published.State();
  EXPECT_EQ(state.recording, false);
  EXPECT_EQ(std::string(state.vessels[static_cast<std::size_t>(state.focus)].name), "Tanker-2");
  std::vector<std::string> actions;
  for (std::size_t i = 0; i < state.action_count; ++i) actions.emplace_back(state.actions[i].text);
  const std::vector<std::string> expected = {"Tanker-1 docked to Tanker-2",
                                             "refused: step is for a paused flight: pause first",
                                             "refused: not recording: nothing to stop",
                                             "refused: no vessel named Nobody: the focus stays",
                                             "recording into " + control.out_dir + "/recording-001",
                                             "refused: already recording: stop it first",
                                             "focus on Tanker-2",
                                             "paused",
                                             "one step",
                                             "running",
                                             "recording stopped"};
  EXPECT_EQ(actions, expected);
  EXPECT_GT(state.actions[0].time, 10);
  EXPECT_LT(state.actions[0].time, 14);

  // Each vessel its own line, not one line that follows the focus: Tanker-2 never fired.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the plots are published twice a second
  auto plots = std::make_unique<sim::LivePlots>();
  published.Plots(plots.get());
  ASSERT_EQ(plots->line_count, 2u);
  EXPECT_STREQ(plots->lines[0].vessel, "Tanker-1");
  EXPECT_STREQ(plots->lines[1].vessel, "Tanker-2");
  const sim::LivePlots::Line& mate = plots->lines[1];
  ASSERT_GT(mate.count, 10u);
  for (std::size_t i = 0; i < mate.count; ++i) EXPECT_EQ(mate.samples[i].propellant, 1080) << mate.samples[i].t;
  EXPECT_LT(plots->lines[0].samples[plots->lines[0].count - 1].propellant, 1080);

  send("reset");
  flying.join();
  EXPECT_TRUE(flown) << error;
}

}  // namespace
}  // namespace vxtest
