// Boost.Asio first: on Windows its winsock2.h must come before anything that includes windows.h.
#include <boost/asio/ip/host_name.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
// clang-format off
#include "sim/live/live_server.h"
// clang-format on

#if !defined(_WIN32)
#include <ifaddrs.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <list>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace sim {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return status < 500 ? "Client Error" : "Server Error";
  }
}

// The system's reason in the same words on both targets (Windows' own texts are long and localised).
std::string Why(const boost::system::error_code& ec) {
  if (ec == asio::error::address_in_use) return "Address already in use";
  if (ec == asio::error::access_denied) return "Permission denied";
#if defined(_WIN32)
  if (ec.value() == WSAEADDRNOTAVAIL) return "Cannot assign requested address";
#else
  if (ec.value() == EADDRNOTAVAIL) return "Cannot assign requested address";
#endif
  std::string text = ec.message();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) text.pop_back();
  return text;
}

}  // namespace

class LiveConnection;

struct LiveServer::Impl {
  Impl(LiveSite* s, const LiveServerSettings& settings)
      : site(s),
        limits(settings.limits),
        connection_limit(settings.connections),
        head_deadline(settings.head_deadline),
        write_deadline(settings.write_deadline),
        workers(static_cast<std::size_t>(settings.workers)) {}

  void Accept();
  // Accepts again shortly; throws std::bad_alloc when even the timer cannot wait (the server's thread
  // then tries again after a pause).
  void AcceptLater();
  // Closes the connection that has waited longest for its head; false when every one is being answered.
  bool MakeRoom();
  // Closes the connections whose handlers were lost (Pending).
  void CloseLost();
  // The server's thread: runs the connections until Stop. Memory running out in one of them answers or
  // closes that one (LiveConnection::OutOfMemory); whatever gets past that is caught here, so the thread,
  // and the flight with it, goes on.
  void Run();

  LiveSite* site;
  HttpLimits limits;
  std::size_t connection_limit;
  std::chrono::milliseconds head_deadline, write_deadline;
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::steady_timer accept_retry{io};
  // Counts the accept loops begun: a handler of an earlier one ends it (Run begins a new one when memory
  // ran out inside the library, where an accept can be lost without its handler).
  unsigned accept_round = 0;
  // Keeps run() waiting while nothing is, until Stop.
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  // The open connections, touched on the server's thread only.
  std::list<std::shared_ptr<LiveConnection>> connections;
  asio::thread_pool workers;
  std::thread thread;
  int port = 0;
};

// A connection as a handler it waits for holds it: a handler destroyed without being run (memory ran out
// inside the library between the two, or in handing an answer back) marks the connection lost, and the
// server's thread closes it (LiveServer::Impl::CloseLost) rather than leave the client waiting.
class Pending {
 public:
  explicit Pending(std::shared_ptr<LiveConnection> connection) : connection_(std::move(connection)) {}
  Pending(Pending&& other) noexcept : connection_(std::move(other.connection_)) {}
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;
  Pending& operator=(Pending&&) = delete;
  ~Pending();
  // The connection, for the handler that runs: no longer waited on.
  std::shared_ptr<LiveConnection> Take() { return std::move(connection_); }

 private:
  std::shared_ptr<LiveConnection> connection_;
};

// One client's connection: reads a request within its bounds and deadline, has it answered by a
// worker, writes the answer, and reads the next (keep-alive) or closes.
class LiveConnection : public std::enable_shared_from_this<LiveConnection> {
 public:
  LiveConnection(LiveServer::Impl* server, tcp::socket socket)
      : server_(server), socket_(std::move(socket)), deadline_(server->io), reader_(server->limits) {}

  void Start(std::list<std::shared_ptr<LiveConnection>>::iterator self) {
    self_ = self;
    Guarded([this] { WaitForHead(); });
  }

  // Memory ran out while this connection was served: a fixed 503 if it can still be written, and the
  // connection closed either way; the others and the flight go on.
  void OutOfMemory() {
    if (phase_ == Phase::kClosed) return;
    static const char kAnswer[] =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 14\r\n"
        "Connection: close\r\n\r\nout of memory\n";
    try {
      deadline_.cancel();
      phase_ = Phase::kWriting;
      Arm(server_->write_deadline);
      asio::async_write(socket_, asio::buffer(kAnswer, sizeof kAnswer - 1),
                        [p = Pending(shared_from_this())](const boost::system::error_code&, std::size_t) mutable {
                          p.Take()->Close();
                        });
    } catch (const std::bad_alloc&) {
      Close();
    }
  }

  bool waiting_for_head() const { return phase_ == Phase::kHead; }
  bool lost() const { return lost_; }
  void MarkLost() { lost_ = true; }
  Clock::time_point since() const { return since_; }

  void Close() {
    if (phase_ == Phase::kClosed) return;
    phase_ = Phase::kClosed;
    boost::system::error_code ignored;
    socket_.close(ignored);
    deadline_.cancel();
    server_->connections.erase(self_);  // the handlers still pending hold it until they end
  }

 private:
  enum class Phase { kHead, kAnswering, kWriting, kLingering, kClosed };

  // Runs one step of the connection's work, which may allocate at every turn.
  template <typename Work>
  void Guarded(const Work& work) {
    try {
      work();
    } catch (const std::bad_alloc&) {
      OutOfMemory();
    }
  }

  void WaitForHead() {
    phase_ = Phase::kHead;
    since_ = Clock::now();
    Arm(server_->head_deadline);
    switch (reader_.state()) {
      case HttpRequestReader::State::kDone: return Handle();  // it came with the one before
      case HttpRequestReader::State::kFailed: return Refuse(reader_.error_status(), reader_.error());
      case HttpRequestReader::State::kNeedMore: return Read();
    }
  }

  void Arm(std::chrono::milliseconds after) {
    deadline_.expires_after(after);
    deadline_.async_wait([p = Pending(shared_from_this())](const boost::system::error_code& ec) mutable {
      const std::shared_ptr<LiveConnection> self = p.Take();
      if (ec || self->phase_ == Phase::kClosed) return;
      if (self->phase_ == Phase::kHead && self->reader_.started()) {
        self->Guarded([&] { self->Refuse(408, "the request's head took too long"); });
      } else if (self->phase_ != Phase::kAnswering) {
        self->Close();
      }
    });
  }

  void Read() {
    socket_.async_read_some(asio::buffer(buffer_),
                            [p = Pending(shared_from_this())](const boost::system::error_code& ec,
                                                              std::size_t n) mutable {
                              const std::shared_ptr<LiveConnection> self = p.Take();
                              if (self->phase_ != Phase::kHead) return;
                              if (ec) return self->Close();
                              self->Guarded([&] {
                                switch (self->reader_.Feed(std::string_view(self->buffer_.data(), n))) {
                                  case HttpRequestReader::State::kNeedMore: return self->Read();
                                  case HttpRequestReader::State::kDone: return self->Handle();
                                  case HttpRequestReader::State::kFailed:
                                    return self->Refuse(self->reader_.error_status(), self->reader_.error());
                                }
                              });
                            });
  }

  // The site may wait (a frame request waits for the next frame), so it answers on a worker.
  void Handle() {
    phase_ = Phase::kAnswering;
    deadline_.cancel();
    // Nothing may leave a worker's job: the pool's thread would end the program.
    asio::post(server_->workers, [p = Pending(shared_from_this())]() mutable noexcept {
      const std::shared_ptr<LiveConnection> self = p.Take();
      try {
        const HttpRequest& r = self->reader_.request();
        LiveResponse response = self->server_->site->Handle(
            LiveRequest{r.method, r.path, r.after, r.host, r.token, r.body, r.query_token, r.cookies});
        const bool keep = r.keep_alive;
        asio::post(self->server_->io, [p = Pending(self), keep, response = std::move(response)]() mutable {
          const std::shared_ptr<LiveConnection> self = p.Take();
          if (self->phase_ == Phase::kClosed) return;
          self->Guarded([&] { self->Answer(std::move(response), !keep); });
        });
      } catch (const std::bad_alloc&) {
        try {
          asio::post(self->server_->io, [p = Pending(self)]() mutable { p.Take()->OutOfMemory(); });
        } catch (const std::bad_alloc&) {
          // Not even that: the connection is marked lost (Pending), for the server's thread to close.
        }
      }
    });
  }

  void Refuse(int status, const std::string& why) {
    LiveResponse response;
    response.status = status;
    response.body = why + "\n";
    Answer(std::move(response), true);
  }

  void Answer(LiveResponse response, bool close) {
    phase_ = Phase::kWriting;
    response_ = std::move(response);
    head_ = "HTTP/1.1 " + std::to_string(response_.status) + " " + Reason(response_.status) + "\r\n";
    if (response_.status == 204) {
      response_.body.clear();
    } else {
      head_ += "Content-Type: " + response_.content_type +
               "\r\nContent-Length: " + std::to_string(response_.body.size()) + "\r\n";
    }
    for (const auto& [name, value] : response_.headers) head_ += name + ": " + value + "\r\n";
    if (close) head_ += "Connection: close\r\n";
    head_ += "\r\n";
    Arm(server_->write_deadline);
    const std::array<asio::const_buffer, 2> buffers = {asio::buffer(head_), asio::buffer(response_.body)};
    asio::async_write(socket_, buffers,
                      [p = Pending(shared_from_this()), close](const boost::system::error_code& ec,
                                                               std::size_t) mutable {
                        const std::shared_ptr<LiveConnection> self = p.Take();
                        if (self->phase_ == Phase::kClosed) return;
                        if (ec) return self->Close();
                        self->response_ = LiveResponse{};
                        self->head_.clear();
                        self->Guarded([&] {
                          if (close) return self->Linger();
                          self->reader_.Next();
                          self->WaitForHead();
                        });
                      });
  }

  // Closed after an answer while the client may still be sending: what it sends is read and dropped
  // for a moment, so the answer is not lost to a reset.
  void Linger() {
    phase_ = Phase::kLingering;
    boost::system::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    Arm(std::chrono::milliseconds(1000));
    Drain();
  }

  void Drain() {
    socket_.async_read_some(asio::buffer(buffer_),
                            [p = Pending(shared_from_this())](const boost::system::error_code& ec,
                                                              std::size_t n) mutable {
                              const std::shared_ptr<LiveConnection> self = p.Take();
                              if (self->phase_ != Phase::kLingering) return;
                              self->drained_ += n;
                              if (ec || self->drained_ > 65536) return self->Close();
                              try {
                                self->Drain();
                              } catch (const std::bad_alloc&) {
                                self->Close();  // the answer is written: only the drain is given up
                              }
                            });
  }

  LiveServer::Impl* server_;
  tcp::socket socket_;
  asio::steady_timer deadline_;
  HttpRequestReader reader_;
  std::array<char, 4096> buffer_{};
  Phase phase_ = Phase::kHead;
  Clock::time_point since_;
  std::string head_;
  LiveResponse response_;
  std::size_t drained_ = 0;
  std::atomic<bool> lost_{false};  // a handler it waited for is gone (Pending); set on a worker too
  std::list<std::shared_ptr<LiveConnection>>::iterator self_;
};

Pending::~Pending() {
  if (connection_) connection_->MarkLost();
}

void LiveServer::Impl::CloseLost() {
  for (auto it = connections.begin(); it != connections.end();) {
    const std::shared_ptr<LiveConnection> c = *it++;  // Close takes it out of the list
    if (c->lost()) c->Close();
  }
}

void LiveServer::Impl::Accept() {
  try {
    acceptor.async_accept([this, round = accept_round](const boost::system::error_code& ec, tcp::socket socket) {
      if (!acceptor.is_open() || round != accept_round) return;
      CloseLost();
      // Out of descriptors, say: try again shortly rather than spin.
      if (ec) return AcceptLater();
      if (connections.size() < connection_limit || MakeRoom()) {
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        try {
          connections.push_front(std::make_shared<LiveConnection>(this, std::move(socket)));
        } catch (const std::bad_alloc&) {
          return AcceptLater();  // the socket closes here, unanswered
        }
        connections.front()->Start(connections.begin());
      }  // else the socket closes here: every connection is being answered
      Accept();
    });
  } catch (const std::bad_alloc&) {
    AcceptLater();
  }
}

void LiveServer::Impl::AcceptLater() {
  accept_retry.expires_after(std::chrono::milliseconds(100));
  accept_retry.async_wait([this, round = accept_round](const boost::system::error_code& wait_ec) {
    if (!wait_ec && round == accept_round) Accept();
  });
}

void LiveServer::Impl::Run() {
  bool restart = false;  // memory ran out in what was left to this loop
  for (;;) {
    if (restart) {
      try {
        CloseLost();
        // The accept loop may be lost with the handler that threw: the old one ends, a new one begins.
        ++accept_round;
        boost::system::error_code ignored;
        acceptor.cancel(ignored);
        if (acceptor.is_open()) AcceptLater();
        restart = false;
      } catch (...) {  // still no memory: what is queued runs meanwhile, and this is tried again
      }
    }
    try {
      if (!restart) {
        io.run();
        return;  // stopped
      }
      io.run_for(std::chrono::milliseconds(100));
      if (io.stopped()) return;
    } catch (...) {
      restart = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));  // not a spin while nothing is to be had
    }
  }
}

bool LiveServer::Impl::MakeRoom() {
  std::shared_ptr<LiveConnection> oldest;
  for (const auto& c : connections) {
    if (c->waiting_for_head() && (!oldest || c->since() < oldest->since())) oldest = c;
  }
  if (!oldest) return false;
  oldest->Close();
  return true;
}

LiveServer::LiveServer(LiveSite* site, LiveServerSettings settings) : impl_(std::make_unique<Impl>(site, settings)) {}

LiveServer::~LiveServer() {
  try {
    Stop();
  } catch (...) {  // out of memory or threads in stopping it: the program is ending anyway
  }
}

int LiveServer::port() const { return impl_->port; }

bool LiveServer::IsLoopback(const std::string& address) {
  if (address == "localhost") return true;
  boost::system::error_code ec;
  const asio::ip::address ip = asio::ip::make_address(address, ec);
  return !ec && ip.is_loopback();  // the whole of 127.0.0.0/8, and ::1
}

std::vector<std::string> LiveServer::MachineNames() {
  std::vector<std::string> names;
  auto add = [&names](const asio::ip::address& ip) {
    std::string text = ip.is_v6() ? "[" + ip.to_v6().to_string() + "]" : ip.to_string();
    if (std::find(names.begin(), names.end(), text) == names.end()) names.push_back(std::move(text));
  };
  boost::system::error_code ec;
  const std::string host = asio::ip::host_name(ec);
  if (!ec && !host.empty()) {
    names.push_back(host);
    asio::io_context io;
    tcp::resolver resolver(io);
    for (const auto& entry : resolver.resolve(host, "", ec)) add(entry.endpoint().address());
  }
#if !defined(_WIN32)
  // The host name may resolve to 127.0.1.1 alone (Debian's /etc/hosts): the interfaces say the rest.
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) == 0) {
    for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
      if (!i->ifa_addr) continue;
      if (i->ifa_addr->sa_family == AF_INET) {
        asio::ip::address_v4::bytes_type bytes;
        std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, 4);
        add(asio::ip::address_v4(bytes));
      } else if (i->ifa_addr->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
        if (IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr)) continue;  // a Host header cannot carry its zone
        asio::ip::address_v6::bytes_type bytes;
        std::memcpy(bytes.data(), &in6->sin6_addr, 16);
        add(asio::ip::address_v6(bytes));
      }
    }
    freeifaddrs(interfaces);
  }
#endif
  return names;
}

bool LiveServer::Start(const std::string& address, int port, std::string* error) {
  Impl& s = *impl_;
  const bool v6 = address.find(':') != std::string::npos;
  const std::string shown = (v6 ? "[" + address + "]" : address) + ":" + std::to_string(port);
  boost::system::error_code ec;
  const asio::ip::address ip = asio::ip::make_address(address == "localhost" ? "127.0.0.1" : address, ec);
  if (ec) {
    *error = "cannot serve on " + shown + ": not an IP address";
    return false;
  }
  const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
  auto fail = [&](const boost::system::error_code& why) {
    *error = "cannot serve on " + shown + ": " + Why(why);
    boost::system::error_code ignored;
    s.acceptor.close(ignored);
    return false;
  };
  if (s.acceptor.open(endpoint.protocol(), ec)) return fail(ec);
#if defined(_WIN32)
  // Windows lets a second socket bind a port in use unless the first asks for it alone.
  using exclusive = asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
  if (s.acceptor.set_option(exclusive(true), ec)) return fail(ec);
#else
  // Only so a restart can bind while the last run's connections wait out TIME_WAIT; a port that
  // another socket listens on is still refused (no SO_REUSEPORT).
  if (s.acceptor.set_option(tcp::acceptor::reuse_address(true), ec)) return fail(ec);
#endif
  if (s.acceptor.bind(endpoint, ec)) return fail(ec);
  if (s.acceptor.listen(asio::socket_base::max_listen_connections, ec)) return fail(ec);
  s.port = s.acceptor.local_endpoint(ec).port();
  if (ec) return fail(ec);
  s.Accept();
  s.thread = std::thread([&s] { s.Run(); });
  return true;
}

void LiveServer::Stop() {
  Impl& s = *impl_;
  if (!s.thread.joinable()) return;
  asio::post(s.io, [&s] {
    boost::system::error_code ignored;
    s.acceptor.close(ignored);
    s.accept_retry.cancel();
    while (!s.connections.empty()) s.connections.front()->Close();
  });
  s.workers.join();  // answers being made finish; what they post back finds its connection closed
  s.work.reset();
  s.io.stop();
  s.thread.join();
}

}  // namespace sim
