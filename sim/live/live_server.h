// The live page's HTTP server: cpp-httplib on threads of its own, answering through a LiveSite. A
// fixed number of connections is served at a time; beyond that, new ones wait to be accepted.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "sim/live/live_site.h"

namespace httplib {
class Server;
}

namespace sim {

class LiveServer {
 public:
  static constexpr int kConnections = 24;  // served at once
  static constexpr int kWaiting = 32;      // accepted and waiting for a thread

  explicit LiveServer(LiveSite* site);
  ~LiveServer();

  // Listens on address:port (0 for a free port) and serves from a thread of its own; false with a
  // message when the address cannot be had.
  bool Start(const std::string& address, int port, std::string* error);
  int port() const { return port_; }
  // Stops accepting, lets the requests being answered finish, and joins the threads.
  void Stop();

 private:
  LiveSite* site_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace sim
