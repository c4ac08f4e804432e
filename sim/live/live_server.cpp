#include "sim/live/live_server.h"

// Debian's cpp-httplib is a compiled library: its own bounds on a request line and a header line
// (8 KiB each) hold; the body is bounded here.
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace sim {
namespace {

// httplib's own pool queues without bound; this one makes the accepting thread wait instead, so the
// connections held open are bounded and the rest wait in the system's backlog.
class BoundedPool : public httplib::TaskQueue {
 public:
  BoundedPool(int threads, std::size_t waiting) : waiting_(waiting) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  }

  void enqueue(std::function<void()> fn) override {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [this] { return jobs_.size() < waiting_ || shutdown_; });
    jobs_.push_back(std::move(fn));
    lock.unlock();
    ready_.notify_one();
  }

  void shutdown() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      shutdown_ = true;
    }
    ready_.notify_all();
    room_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

 private:
  void Work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !jobs_.empty() || shutdown_; });
        if (jobs_.empty()) return;  // shut down, nothing left
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      room_.notify_one();
      job();
    }
  }

  std::size_t waiting_;
  std::mutex mutex_;
  std::condition_variable ready_, room_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  bool shutdown_ = false;
};

void Answer(LiveSite* site, const httplib::Request& req, httplib::Response& res) {
  const std::string host = req.get_header_value("Host");
  const std::string token = req.get_header_value("X-Veltrix-Token");
  const std::string after = req.has_param("after") ? req.get_param_value("after") : "";
  LiveRequest request{req.method, req.path, after, host, token, req.body};
  // Two Host headers are one too many: the one checked might not be the one a proxy would use.
  if (req.get_header_value_count("Host") > 1) request.host = "";
  LiveResponse response = site->Handle(request);
  res.status = response.status;
  for (const auto& [name, value] : response.headers) res.set_header(name, value);
  if (!response.body.empty()) res.set_content(response.body, response.content_type);
}

}  // namespace

LiveServer::LiveServer(LiveSite* site) : site_(site), server_(std::make_unique<httplib::Server>()) {}

LiveServer::~LiveServer() { Stop(); }

bool LiveServer::Start(const std::string& address, int port, std::string* error) {
  httplib::Server& s = *server_;
  s.new_task_queue = [] { return new BoundedPool(kConnections, kWaiting); };
  s.set_payload_max_length(4096);
  s.set_read_timeout(5, 0);
  s.set_write_timeout(5, 0);
  s.set_keep_alive_timeout(2);
  s.set_keep_alive_max_count(1000);
  LiveSite* site = site_;
  auto handler = [site](const httplib::Request& req, httplib::Response& res) { Answer(site, req, res); };
  s.Get(".*", handler);
  s.Post(".*", handler);
  auto refuse = [](const httplib::Request&, httplib::Response& res) { res.status = 405; };
  s.Put(".*", refuse);
  s.Delete(".*", refuse);
  s.Patch(".*", refuse);
  s.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, const std::exception_ptr&) { res.status = 500; });
  if (port == 0) {
    port_ = s.bind_to_any_port(address);
  } else {
    port_ = s.bind_to_port(address, port) ? port : -1;
  }
  if (port_ <= 0) {
    *error = "cannot listen on " + address + ":" + std::to_string(port) +
             " (in use, or not an address of this machine)";
    return false;
  }
  thread_ = std::thread([&s] { s.listen_after_bind(); });
  return true;
}

void LiveServer::Stop() {
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
}

}  // namespace sim
