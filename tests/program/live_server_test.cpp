// The live server's reading of requests and its connections, on both targets: each bound of a
// request's head and body stops it with its status; heads that never end, slow clients and idle ones
// are cut off without keeping the page's own requests out; a port another server holds is refused.
// Clients here are plain Boost.Asio sockets, as a browser's would be.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/host_name.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sim/files/file_util.h"
#include "sim/live/http_request_reader.h"
#include "sim/live/live_server.h"
#include "sim/live/live_site.h"
#include "tests/fixtures/alloc_tracker.h"
#include "tests/fixtures/background_program.h"
#include "tests/fixtures/program_runner.h"
#include "tests/fixtures/test_files.h"

namespace vxtest {
namespace {

using sim::HttpRequestReader;
using State = sim::HttpRequestReader::State;

TEST(HttpRequestReaderTest, EachBoundStopsTheRequestWithItsStatus) {
  struct Case {
    const char* name;
    std::string bytes;
    State state;
    int status;  // when failed
  };
  const std::string host = "Host: 127.0.0.1:8470\r\n";
  std::string many_headers, big_head;
  for (int i = 0; i < 65; ++i) many_headers += "X-" + std::to_string(i) + ": 1\r\n";
  for (int i = 0; i < 40; ++i) big_head += "X-" + std::to_string(i) + ": " + std::string(500, 'a') + "\r\n";
  const std::vector<Case> cases = {
      {"a plain GET", "GET /state HTTP/1.1\r\n" + host + "\r\n", State::kDone, 0},
      {"an unfinished head", "GET /state HTTP/1.1\r\n" + host, State::kNeedMore, 0},
      {"a request line too long", "GET /" + std::string(5000, 'a') + " HTTP/1.1\r\n" + host + "\r\n", State::kFailed,
       414},
      {"a header too long", "GET / HTTP/1.1\r\n" + host + "X-H: " + std::string(5000, 'a') + "\r\n\r\n", State::kFailed,
       431},
      {"too many headers", "GET / HTTP/1.1\r\n" + host + many_headers + "\r\n", State::kFailed, 431},
      {"a head too long of short headers", "GET / HTTP/1.1\r\n" + host + big_head + "\r\n", State::kFailed, 431},
      {"a head that never ends", "GET / HTTP/1.1\r\n" + host + "X-H: " + std::string(30000, 'a'), State::kFailed, 431},
      {"a body too long", "POST /command HTTP/1.1\r\n" + host + "Content-Length: 5000\r\n\r\n", State::kFailed, 413},
      {"a chunked body too long",
       "POST /command HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n1388\r\n" + std::string(5000, 'a'),
       State::kFailed, 413},
      {"not HTTP", "hello there\r\n\r\n", State::kFailed, 400},
      {"another version", "GET / HTTP/2.0\r\n" + host + "\r\n", State::kFailed, 505},
  };
  for (const Case& c : cases) {
    // All at once, and a byte at a time: the same outcome.
    for (const std::size_t piece : {c.bytes.size(), std::size_t{1}}) {
      HttpRequestReader reader;
      State state = State::kNeedMore;
      std::size_t fed = 0;
      while (state == State::kNeedMore && fed < c.bytes.size()) {
        state = reader.Feed(std::string_view(c.bytes).substr(fed, piece));
        fed += piece;
      }
      EXPECT_EQ(state, c.state) << c.name << " fed " << piece << " at a time";
      if (state == State::kFailed) {
        EXPECT_EQ(reader.error_status(), c.status) << c.name << ": " << reader.error();
      }
    }
  }
}

TEST(HttpRequestReaderTest, WhatTheSiteReadsIsTakenFromTheRequestAndPipelinedRequestsFollowInTurn) {
  HttpRequestReader reader;
  const std::string first =
      "GET /frame.png?after=12&token=ab%63d HTTP/1.1\r\nhost: 127.0.0.1:8470\r\n"
      "Cookie: theme=dark; veltrix_token=0123; other=x\r\nX-Veltrix-Token: t0k\r\n\r\n";
  const std::string second = "POST /command HTTP/1.1\r\nHost: a\r\nHost: b\r\nContent-Length: 5\r\n\r\npause";
  const std::string third = "GET / HTTP/1.0\r\nHost: a\r\n\r\n";
  ASSERT_EQ(reader.Feed(first + second + third), State::kDone);
  const sim::HttpRequest& r = reader.request();
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.path, "/frame.png");
  EXPECT_EQ(r.after, "12");
  EXPECT_EQ(r.query_token, "abcd");
  EXPECT_EQ(r.host, "127.0.0.1:8470");
  EXPECT_EQ(r.cookies, "theme=dark; veltrix_token=0123; other=x");
  EXPECT_EQ(r.token, "t0k");
  EXPECT_TRUE(r.keep_alive);
  ASSERT_EQ(reader.Next(), State::kDone);
  EXPECT_EQ(reader.request().method, "POST");
  EXPECT_EQ(reader.request().body, "pause");
  EXPECT_EQ(reader.request().host, "") << "two Host headers are none to trust";
  ASSERT_EQ(reader.Next(), State::kDone);
  EXPECT_FALSE(reader.request().keep_alive) << "HTTP/1.0 closes unless asked";
  EXPECT_EQ(reader.Next(), State::kNeedMore);
  EXPECT_FALSE(reader.started());
}

TEST(LiveServerNamesTest, LoopbackIsTheWhole127NetworkAndTheMachineKnowsItsOwnNames) {
  for (const char* address : {"127.0.0.1", "127.1.2.3", "127.255.255.254", "::1", "localhost"}) {
    EXPECT_TRUE(sim::LiveServer::IsLoopback(address)) << address;
  }
  for (const char* address : {"0.0.0.0", "::", "10.0.0.1", "128.0.0.1", "126.0.0.1", "localhost.example",
                              "127.0.0.1.example", "", "127.0.0.256"}) {
    EXPECT_FALSE(sim::LiveServer::IsLoopback(address)) << address;
  }
  const std::vector<std::string> names = sim::LiveServer::MachineNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), boost::asio::ip::host_name());
}

// A blocking client over the loopback address.
class Client {
 public:
  explicit Client(int port) : socket_(io_) {
    boost::system::error_code ec;
    socket_.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}, ec);
    connected_ = !ec;
  }
  bool connected() const { return connected_; }
  bool Send(const std::string& bytes) {
    boost::system::error_code ec;
    boost::asio::write(socket_, boost::asio::buffer(bytes), ec);
    return !ec;
  }
  // The status of the next response, its body read by Content-Length; 0 when the connection ended.
  int Status(std::string* body = nullptr) {
    boost::system::error_code ec;
    const std::size_t end = boost::asio::read_until(socket_, boost::asio::dynamic_buffer(in_), "\r\n\r\n", ec);
    if (ec) return 0;
    const std::string head = in_.substr(0, end);
    in_.erase(0, end);
    int status = 0;
    std::sscanf(head.c_str(), "HTTP/1.1 %d", &status);
    const std::size_t at = head.find("Content-Length: ");
    const std::size_t length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
    if (in_.size() < length) {
      boost::asio::read(socket_, boost::asio::dynamic_buffer(in_), boost::asio::transfer_exactly(length - in_.size()),
                        ec);
    }
    if (body) *body = in_.substr(0, length);
    in_.erase(0, std::min(length, in_.size()));
    closes_ = head.find("Connection: close") != std::string::npos;
    head_ = head;
    return status;
  }
  bool said_close() const { return closes_; }
  const std::string& head() const { return head_; }
  // True once the server has closed its side (a read ends), false while it keeps it open.
  bool Ended() {
    boost::system::error_code ec;
    char byte;
    return boost::asio::read(socket_, boost::asio::buffer(&byte, 1), ec) == 0;
  }

 private:
  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_;
  bool connected_ = false;
  bool closes_ = false;
  std::string in_, head_;
};

class LiveServerTest : public ::testing::Test {
 protected:
  void Serve(sim::LiveServerSettings settings = {}) {
    server_ = std::make_unique<sim::LiveServer>(&site_, settings);
    std::string error;
    ASSERT_TRUE(server_->Start("127.0.0.1", 0, &error)) << error;
    site_.SetHosts({Host()});
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(server_->port()); }
  std::string Get(const std::string& path) const { return "GET " + path + " HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n"; }
  int StateStatus() {
    Client c(server_->port());
    return c.Send(Get("/state")) ? c.Status() : 0;
  }

  sim::LiveCommandQueue queue_;
  sim::LivePublished published_;
  sim::LiveSite site_{"00112233445566778899aabbccddeeff", &queue_, &published_};
  std::unique_ptr<sim::LiveServer> server_;
};

TEST_F(LiveServerTest, AnOversizedOrMalformedRequestGetsItsStatusAndTheConnectionCloses) {
  Serve();
  struct Case {
    std::string bytes;
    int status;
  };
  const std::string host = "Host: " + Host() + "\r\n";
  for (const Case& c : std::vector<Case>{
           {"GET /state HTTP/1.1\r\n" + host + "X-H: " + std::string(8000, 'a') + "\r\n\r\n", 431},
           {"GET /" + std::string(6000, 'a') + " HTTP/1.1\r\n" + host + "\r\n", 414},
           {"POST /command HTTP/1.1\r\n" + host + "Content-Length: 100000\r\n\r\n", 413},
           {"BLAH\r\n\r\n", 400},
       }) {
    Client client(server_->port());
    ASSERT_TRUE(client.Send(c.bytes));
    EXPECT_EQ(client.Status(), c.status) << c.bytes.substr(0, 40);
    EXPECT_TRUE(client.said_close());
    EXPECT_TRUE(client.Ended());
  }
  // Keep-alive: requests on one connection, sent together, answered in turn; the server stays.
  Client client(server_->port());
  ASSERT_TRUE(client.Send(Get("/state") + Get("/nowhere") + Get("/live.js")));
  EXPECT_EQ(client.Status(), 200);
  EXPECT_EQ(client.Status(), 404);
  EXPECT_EQ(client.Status(), 200);
  EXPECT_FALSE(client.said_close());
}

// Memory running out on the server's own threads (reading a request, handing it to a worker, answering)
// answers that connection with 503 or closes it, and the server goes on serving; it used to end the
// program, flight and all, through std::terminate.
TEST_F(LiveServerTest, MemoryRunningOutOnItsThreadsEndsThatConnectionOnlyAndTheServerGoesOn) {
#if defined(_WIN32)
  GTEST_SKIP() << "the test program's operator new does not reach the host library's DLL on Windows";
#endif
  Serve();
  ASSERT_EQ(StateStatus(), 200);
  for (const std::string& request : {Get("/state"), Get("/nowhere"), Get("/state") + Get("/state")}) {
    SCOPED_TRACE(request);
    Client client(server_->port());
    ASSERT_TRUE(client.connected());
    RefuseNewOnOtherThreads(true);
    ASSERT_TRUE(client.Send(request));
    const int status = client.Status();  // 0: closed without an answer
    const bool ended = status == 0 || client.Ended();
    RefuseNewOnOtherThreads(false);
    EXPECT_TRUE(status == 503 || status == 0) << status;
    EXPECT_TRUE(ended);
    EXPECT_EQ(StateStatus(), 200);
  }
}

// Headers streamed without end on several connections: each is cut off once its head passes the bound
// (the program's memory stays the bound times the connections: bench/ measures it), and the page's
// requests are answered meanwhile.
TEST_F(LiveServerTest, HeadersStreamedWithoutEndAreCutOff) {
  Serve();
  const std::string line = "X-H: " + std::string(8000, 'a') + "\r\n";
  std::vector<std::unique_ptr<Client>> floods;
  for (int i = 0; i < 8; ++i) {
    floods.push_back(std::make_unique<Client>(server_->port()));
    ASSERT_TRUE(floods.back()->Send("GET /state HTTP/1.1\r\nHost: " + Host() + "\r\n"));
  }
  for (auto& flood : floods) {
    std::size_t sent = 0;
    constexpr std::size_t kGiveUp = std::size_t{64} << 20;  // far past what any socket buffers hold
    while (sent < kGiveUp && flood->Send(line)) sent += line.size();
    EXPECT_LT(sent, kGiveUp) << "the server kept reading a head that never ends";
  }
  EXPECT_EQ(StateStatus(), 200);
}

// 200 clients that send a head a byte at a time keep their connections, and the page's requests are
// answered among them; with more clients than connections, those that have waited longest make room.
TEST_F(LiveServerTest, SlowClientsDoNotKeepThePageOut) {
  // A deadline far past the test's own time, on a loaded machine too: what is checked is that the
  // page is answered while they all hold their connections, not that they are cut off.
  sim::LiveServerSettings settings;
  settings.head_deadline = std::chrono::milliseconds(120000);
  Serve(settings);
  for (const int slow_clients : {200, 300}) {
    SCOPED_TRACE(std::to_string(slow_clients) + " slow clients");
    std::vector<std::unique_ptr<Client>> slow;
    for (int i = 0; i < slow_clients; ++i) {
      slow.push_back(std::make_unique<Client>(server_->port()));
      ASSERT_TRUE(slow.back()->connected());
      slow.back()->Send("GET /state HTTP/1.1\r\n");
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
      while (!done) {
        for (auto& s : slow) s->Send("X");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
    double slowest_ms = 0;
    for (int i = 0; i < 10; ++i) {
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(StateStatus(), 200);
      slowest_ms = std::max(
          slowest_ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    done = true;
    trickle.join();
    // Within their deadline: the slow ones that fit are all still connected.
    int open = 0;
    for (auto& s : slow) open += s->Send("X") ? 1 : 0;
    if (slow_clients == 200) {
      EXPECT_EQ(open, 200);
    }
    std::printf("%d slow clients: the page's slowest of 10 requests took %.1f ms\n", slow_clients, slowest_ms);
  }
}

TEST_F(LiveServerTest, AHeadNotFinishedInTimeGets408AndAnIdleConnectionIsClosed) {
  sim::LiveServerSettings settings;
  settings.head_deadline = std::chrono::milliseconds(300);
  Serve(settings);
  Client partial(server_->port());
  ASSERT_TRUE(partial.Send("GET /state HTTP/1.1\r\nHost: "));
  EXPECT_EQ(partial.Status(), 408);
  EXPECT_TRUE(partial.Ended());
  Client idle(server_->port());
  ASSERT_TRUE(idle.connected());
  EXPECT_TRUE(idle.Ended());
  // Kept alive after an answer, then idle: closed the same way.
  Client kept(server_->port());
  ASSERT_TRUE(kept.Send(Get("/state")));
  EXPECT_EQ(kept.Status(), 200);
  EXPECT_TRUE(kept.Ended());
}

TEST_F(LiveServerTest, APortInUseIsRefusedNeverShared) {
  Serve();
  sim::LiveServer second(&site_);
  std::string error;
  EXPECT_FALSE(second.Start("127.0.0.1", server_->port(), &error));
  EXPECT_EQ(error, "cannot serve on " + Host() + ": Address already in use");
  EXPECT_EQ(StateStatus(), 200) << "the first server still serves";

  // The program says so with status 2 before it flies: no trace begun.
  const std::string dir = ScratchDirForCurrentTest();
  const ProgramResult live = RunSim({"live", sim::ProgramDirectory() + "/flights/demo.scn", "--port",
                                     std::to_string(server_->port()), "--trace", dir + "/t.csv", "--out", dir + "/out",
                                     "--quiet"});
  EXPECT_EQ(live.status, 2);
  // One line (Windows' standard error ends it with \r\n).
  EXPECT_EQ(live.err.substr(0, live.err.find_first_of("\r\n")),
            "veltrix-sim: cannot serve on " + Host() + ": Address already in use");
  EXPECT_EQ(live.err.find('\n'), live.err.size() - 1) << live.err;
  EXPECT_FALSE(Exists(dir + "/t.csv"));
}

// The program served on every address: the page, and anything else, only with the token it printed;
// the Host 0.0.0.0 that let anyone in before is no name of the machine.
TEST(LiveListenTest, BeyondLoopbackThePageOpensOnlyWithThePrintedTokenThenByItsCookie) {
  const std::string dir = ScratchDirForCurrentTest();
  BackgroundProgram live({"live", sim::ProgramDirectory() + "/flights/demo.scn", "--listen", "0.0.0.0", "--port", "0",
                          "--out", dir + "/out", "--quiet"},
                         dir);
  ASSERT_TRUE(live.started());
  std::string out;
  for (int i = 0; i < 3000 && (out = live.out()).find("?token=") == std::string::npos && live.running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::size_t at = out.find("?token=");
  ASSERT_NE(at, std::string::npos) << out << live.err();
  const std::string token = out.substr(at + 7, 32);
  const std::size_t colon = out.rfind(':', at);
  const int port = std::atoi(out.c_str() + colon + 1);
  ASSERT_GT(port, 0) << out;
  auto get = [&](const std::string& target, const std::string& host, const std::string& extra, std::string* head) {
    Client c(port);
    if (!c.Send("GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + extra + "\r\n")) return 0;
    const int status = c.Status();
    if (head) *head = c.head();
    return status;
  };
  const std::string here = "127.0.0.1:" + std::to_string(port);
  std::string head;
  EXPECT_EQ(get("/", "0.0.0.0:" + std::to_string(port), "", nullptr), 403);
  EXPECT_EQ(get("/?token=" + token, "attacker.example:" + std::to_string(port), "", nullptr), 403);
  EXPECT_EQ(get("/", here, "", nullptr), 403);
  EXPECT_EQ(get("/state", here, "", nullptr), 403);
  ASSERT_EQ(get("/?token=" + token, here, "", &head), 200);
  const std::string cookie = "veltrix_token_" + std::to_string(port) + "=" + token;
  EXPECT_NE(head.find("Set-Cookie: " + cookie + "; Path=/; HttpOnly; SameSite=Strict"), std::string::npos) << head;
  EXPECT_EQ(get("/state", here, "Cookie: " + cookie + "\r\n", nullptr), 200);
  live.Signal(SIGINT);
  EXPECT_EQ(live.Wait(std::chrono::seconds(20)), 130) << live.err();
}

}  // namespace
}  // namespace vxtest
