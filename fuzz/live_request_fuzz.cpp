// Feeds arbitrary bytes to the live server's request reading, as a connection would deliver them, and
// every request it finishes to the live page's request handling, as the server hands them over. The
// first byte sets how many bytes arrive at a time (0: all at once); the rest is the connection. Any
// crash, hang or sanitizer report is a bug, and so is a request kept beyond the reader's bounds, a
// refusal of the reader's that is not one of its statuses, anything reaching the queue without the
// right Host and token, or an answer that is not a 2xx or a 4xx.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/live/http_request_reader.h"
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

// The request to the site; false (a bug) if what it let through broke a rule.
bool Answered(sim::LiveSite* site, sim::LiveCommandQueue* queue, const sim::HttpRequest& r,
              const sim::HttpLimits& limits) {
  if (r.method.size() + r.path.size() > limits.request_line || r.body.size() > limits.body) return false;
  const std::size_t before = queue->pushed();
  const sim::LiveResponse response = site->Handle(
      sim::LiveRequest{r.method, r.path, r.after, r.host, r.token, r.body, r.query_token, r.cookies});
  if (queue->pushed() != before) {
    const bool host_ok = SameHost(r.host, kHost) || SameHost(r.host, "localhost:8470");
    if (!host_ok || r.token != kToken || r.method != "POST" || response.status != 202) return false;
  }
  // Keep the queue from filling, so later inputs still reach the parser.
  sim::LiveCommand drained[sim::LiveCommandQueue::kCapacity];
  queue->Drain(drained, sim::LiveCommandQueue::kCapacity);
  return response.status >= 200 && response.status < 500 && (response.status < 300 || response.status >= 400);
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
  if (size == 0) return 0;
  // Small limits, so the fuzzer reaches every bound.
  sim::HttpLimits limits;
  limits.request_line = 256;
  limits.header_line = 128;
  limits.headers = 8;
  limits.head = 512;
  limits.body = 300;
  sim::HttpRequestReader reader(limits);
  const std::size_t chunk = data[0] == 0 ? size : data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  sim::HttpRequestReader::State state = sim::HttpRequestReader::State::kNeedMore;
  while (state != sim::HttpRequestReader::State::kFailed) {
    if (state == sim::HttpRequestReader::State::kDone) {
      if (!Answered(site, queue, reader.request(), limits)) __builtin_trap();
      state = reader.Next();
      continue;
    }
    if (rest.empty()) break;
    const std::string_view piece = rest.substr(0, chunk);
    rest.remove_prefix(piece.size());
    state = reader.Feed(piece);
  }
  if (state == sim::HttpRequestReader::State::kFailed) {
    switch (reader.error_status()) {
      case 400:
      case 413:
      case 414:
      case 431:
      case 505: break;
      default: __builtin_trap();
    }
  }
  return 0;
}
