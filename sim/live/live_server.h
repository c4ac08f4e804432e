// The live page's HTTP server, the same on Linux and Windows: Boost.Asio's sockets on a thread of their
// own, each request read by an HttpRequestReader within its bounds and answered by the LiveSite on a
// small pool of workers. A connection holds no thread while it sends its head, only a bounded buffer
// and a deadline; when all connections are taken, the one that has waited longest for its head makes
// room, so clients that send slowly cannot keep the page's own requests out.
//
// Only this file's .cpp knows the network library: a program that never serves links none of it.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "sim/live/http_request_reader.h"
#include "sim/live/live_site.h"

namespace sim {

class LiveConnection;

struct LiveServerSettings {
  HttpLimits limits;
  std::size_t connections = 256;  // open at once
  int workers = 8;                // requests answered at once
  // For a whole head, from the connection's start or its last answer (an idle keep-alive too).
  std::chrono::milliseconds head_deadline{5000};
  std::chrono::milliseconds write_deadline{10000};  // for a client to take an answer
};

class LiveServer {
 public:
  explicit LiveServer(LiveSite* site, LiveServerSettings settings = {});
  ~LiveServer();
  LiveServer(const LiveServer&) = delete;
  LiveServer& operator=(const LiveServer&) = delete;

  // Listens on address:port (0 for a free port) alone: a port another program (or another `live`)
  // listens on is refused, never shared. False with "cannot serve on ADDRESS:PORT: why".
  bool Start(const std::string& address, int port, std::string* error);
  int port() const;

  // Whether address is a loopback one: 127.0.0.0/8, ::1 or "localhost".
  static bool IsLoopback(const std::string& address);
  // What this machine answers to: its host name and the addresses of its interfaces (IPv6 ones in
  // brackets, as a Host header has them).
  static std::vector<std::string> MachineNames();
  // Stops accepting, closes every connection, and joins the threads.
  void Stop();

 private:
  friend class LiveConnection;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sim
