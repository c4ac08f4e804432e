// The live page's requests, answered without any network code so they can be tested and fuzzed as
// plain calls: the page and its script, the latest frame and side view as PNG, the state as JSON, the
// plots as SVG, and page commands put on the flight's queue.
//
// Every request must name the served address in its Host header (a page of another site that rebinds
// its name to the loopback address is refused); a command must carry the run's token, which only the
// served page knows (another site's page cannot read it), in the X-Veltrix-Token header, which a
// cross-site form cannot set either. Anything else is answered with a 4xx; nothing reaches the flight
// but a well-formed command.
//
// Served beyond the loopback address, where anyone on the network may connect, nothing is served
// without the token either: the console prints the page's address with `?token=`, and that request
// gets a cookie for the origin that the page's later requests carry (as a notebook server does).
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/live/live_commands.h"
#include "sim/live/live_state.h"

namespace sim {

struct LiveRequest {
  std::string_view method;  // "GET", "POST", ...
  std::string_view path;    // without the query
  std::string_view after;   // the query's `after` value, empty when not given
  std::string_view host;    // the Host header
  std::string_view token;   // the X-Veltrix-Token header
  std::string_view body;
  std::string_view query_token;  // the query's `token` value
  std::string_view cookies;      // the Cookie header
};

struct LiveResponse {
  int status = 200;
  std::string content_type = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

constexpr std::size_t kMaxCommandBytes = 256;

// A new random token, 32 hex digits from the system's random source.
std::string MakeLiveToken();

class LiveSite {
 public:
  LiveSite(std::string token, LiveCommandQueue* queue, const LivePublished* published);

  // The Host header values accepted: "ADDRESS:PORT" for each address the page is served on.
  void SetHosts(std::vector<std::string> hosts);
  // Beyond loopback: every request needs the token, in the query or in the cookie named so (one name
  // a port, so pages of two programs on one machine keep theirs). Empty: not needed.
  void RequireToken(std::string cookie_name) { cookie_name_ = std::move(cookie_name); }
  // How long a frame request waits for a frame newer than the one it names.
  void set_frame_wait(std::chrono::milliseconds wait) { frame_wait_ = wait; }
  // How long a command waits for the flight's answer before it is answered 202 (queued) instead.
  void set_answer_wait(std::chrono::milliseconds wait) { answer_wait_ = wait; }

  LiveResponse Handle(const LiveRequest& request);

  const std::string& token() const { return token_; }

 private:
  bool HostAllowed(std::string_view host) const;
  // Beyond loopback: whether the request carries the token, and whether by its query alone.
  bool TokenCarried(const LiveRequest& request, bool* by_query_only) const;
  LiveResponse Frame(std::string_view after);
  LiveResponse Side();
  LiveResponse Command(const LiveRequest& request);

  std::string token_;
  LiveCommandQueue* queue_;
  const LivePublished* published_;
  std::vector<std::string> hosts_;
  std::string cookie_name_;
  std::chrono::milliseconds frame_wait_{500};
  std::chrono::milliseconds answer_wait_{1000};

  // The PNG of the latest side view, made once however many pages ask for it (the eye view comes
  // encoded from the renderer).
  std::mutex png_mutex_;
  long side_seq_ = -1;
  std::shared_ptr<const std::string> side_png_;
};

namespace detail {
extern const char kLivePageHtml[];
extern const char kLivePageScript[];
extern const char kLivePageIcon[];
}  // namespace detail

}  // namespace sim
