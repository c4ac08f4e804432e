// Feeds arbitrary requests to the live page's request handling, as the server hands them over: the
// method, path, `after` value, Host, token and body, one a line (the body is the rest). Any crash, hang
// or sanitizer report is a bug, and so is anything reaching the queue without the right Host and token,
// or a refusal that is not a 4xx.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/live/live_site.h"

namespace {

constexpr char kToken[] = "0123456789abcdef0123456789abcdef";
constexpr char kHost[] = "127.0.0.1:8470";

// Host names are not case-sensitive.
bool SameHost(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string_view NextLine(std::string_view* rest) {
  const std::size_t end = rest->find('\n');
  const std::string_view line = rest->substr(0, end);
  rest->remove_prefix(end == std::string_view::npos ? rest->size() : end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static sim::LiveCommandQueue* queue = new sim::LiveCommandQueue;
  static sim::LivePublished* published = new sim::LivePublished;
  static sim::LiveSite* site = [] {
    auto* s = new sim::LiveSite(kToken, queue, published);
    s->SetHosts({kHost, "localhost:8470"});
    s->set_frame_wait(std::chrono::milliseconds(0));
    s->set_answer_wait(std::chrono::milliseconds(0));  // no flight answers here
    return s;
  }();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  sim::LiveRequest request;
  request.method = NextLine(&rest);
  request.path = NextLine(&rest);
  request.after = NextLine(&rest);
  request.host = NextLine(&rest);
  request.token = NextLine(&rest);
  request.body = rest;

  const std::size_t before = queue->pushed();
  const sim::LiveResponse response = site->Handle(request);
  const bool queued = queue->pushed() != before;
  if (queued) {
    const bool host_ok = SameHost(request.host, kHost) || SameHost(request.host, "localhost:8470");
    if (!host_ok || request.token != kToken || request.method != "POST" || response.status != 202) __builtin_trap();
  }
  if (response.status < 200 || response.status >= 600 || (response.status >= 300 && response.status < 400)) {
    __builtin_trap();
  }
  // Keep the queue from filling, so later inputs still reach the parser.
  sim::LiveCommand drained[sim::LiveCommandQueue::kCapacity];
  queue->Drain(drained, sim::LiveCommandQueue::kCapacity);
  return 0;
}
