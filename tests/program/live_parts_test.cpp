// The live page's parts without a browser or a network: the command lines the page sends, the request
// handling's refusals and what reaches the queue, and the times of a recording begun mid-flight.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

#include <string>
#include <vector>

#include "sim/files/file_util.h"
#include "sim/files/recorder.h"
#include "sim/flight/flight.h"
#include "sim/live/live_commands.h"
#include "sim/live/live_flight.h"
#include "sim/live/live_site.h"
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
                                         {"reload", LiveCommandKind::kReload}}) {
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
                                                         "warp",
                                                         "focus",
                                                         "focus a b",
                                                         "focus a:b",
                                                         "focus " + long_name,
                                                         "record",
                                                         "record pause",
                                                         "key 25\nkey 26",
                                                         std::string("key\0 25", 7)}) {
    LiveCommand kept;
    kept.code = 7;
    EXPECT_FALSE(sim::ParseLiveCommand(bad, &kept, &why)) << bad;
    EXPECT_NE(why, nullptr) << bad;
    EXPECT_EQ(kept.code, 7) << bad << ": a refused line leaves the command alone";
  }
}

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
  }
  sim::LiveResponse Send(std::string_view method, std::string_view path, std::string_view host, std::string_view token,
                         std::string_view body = "", std::string_view after = "") {
    return site_.Handle(sim::LiveRequest{method, path, after, host, token, body, {}, {}});
  }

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
  sim::LiveState state;
  state.commands = 5;
  published_.Publish(state, pixels.data(), 3, 2, nullptr, 0, 0);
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

// Whatever a module names its vessel or says in an event, the state parses and reads back: quotes and
// control characters escaped, bytes that are not UTF-8 replaced, a number that is not finite null.
TEST_F(LiveSiteTest, TheStateIsJsonWhateverItsTextAndNumbers) {
  sim::LiveState state;
  state.vessel_count = 1;
  std::snprintf(state.vessels[0].name, sizeof state.vessels[0].name, "%s", "Red \"One\"\n\xff");
  state.vessels[0].pump_state = 3;
  state.vessels[0].speed = std::nan("");
  state.event_count = 1;
  state.events[0].time = 1.5;
  std::snprintf(state.events[0].text, sizeof state.events[0].text, "%s", "</script>\t&");
  state.focus = 0;
  std::vector<std::uint8_t> pixels(4, 0);
  published_.Publish(state, pixels.data(), 1, 1, nullptr, 0, 0);
  const sim::LiveResponse r = Send("GET", "/state", "127.0.0.1:8470", "");
  ASSERT_EQ(r.status, 200);
  const nlohmann::json j = nlohmann::json::parse(r.body);
  EXPECT_EQ(j["focus"], 0);
  ASSERT_EQ(j["vessels"].size(), 1u);
  EXPECT_EQ(j["vessels"][0]["name"], "Red \"One\"\n\xef\xbf\xbd");
  EXPECT_EQ(j["vessels"][0]["pump"], "DEPLOY");
  EXPECT_TRUE(j["vessels"][0]["speed"].is_null());
  EXPECT_EQ(j["events"][0]["t"], 1.5);
  EXPECT_EQ(j["events"][0]["text"], "</script>\t&");
  for (char c : r.body) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "non-ASCII is escaped";
}

TEST(LiveRecordingTest, ARecordingBegunMidFlightCountsItsStepsFromItsStart) {
  const std::string dir = ScratchDirForCurrentTest() + "/rec";
  const double dt = 0.02;
  const double origin = 30 * dt;  // the flight's time after step 30, as its steps end
  sim::Recorder recorder;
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
  EXPECT_NE(log.find(expected), std::string::npos) << log;
  EXPECT_NE(31 * dt - origin, 1 * dt) << "the case shows nothing if the plain difference were on the grid";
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
    return Allocations().news - before;
  };
  allocations(10);  // the module loaded once, its fonts and caches made
  EXPECT_EQ(allocations(100), allocations(1100));
}

}  // namespace
}  // namespace vxtest
