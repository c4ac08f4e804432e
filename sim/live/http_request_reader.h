// One HTTP/1.1 request read from a connection's bytes, bounded everywhere, without any socket: the
// server feeds it what arrives and hands the finished request to the site; the fuzz target feeds it
// whatever it likes. What it keeps is bounded by the limits, never by what a client sends: a request
// line, a header or a head too long, too many headers or a body too big stop it with a status (431,
// 414, 413 or 400), and the server answers with it and closes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace sim {

struct HttpLimits {
  std::size_t request_line = 4096;  // method, target and version
  std::size_t header_line = 4096;   // one header's name and value
  std::size_t headers = 64;         // how many
  std::size_t head = 16384;         // the request line and every header, with their line ends
  std::size_t body = 4096;
};

// What the live site reads of a request; views into the reader, valid until it is fed or reset.
struct HttpRequest {
  std::string_view method;
  std::string_view path;         // the target up to '?'
  std::string_view after;        // the query's `after` value
  std::string_view query_token;  // the query's `token` value
  std::string_view host;         // empty when absent or given more than once
  std::string_view token;        // X-Veltrix-Token
  std::string_view cookies;      // the Cookie header (the first)
  std::string_view body;
  bool keep_alive = false;
};

class HttpRequestReader {
 public:
  enum class State { kNeedMore, kDone, kFailed };

  explicit HttpRequestReader(HttpLimits limits = {});
  ~HttpRequestReader();
  HttpRequestReader(const HttpRequestReader&) = delete;
  HttpRequestReader& operator=(const HttpRequestReader&) = delete;

  // Takes the next bytes of the connection (bytes past a finished request wait for the next one).
  State Feed(std::string_view bytes);
  State state() const { return state_; }
  // Once done.
  const HttpRequest& request() const { return request_; }
  // Once failed: the status to answer with and why.
  int error_status() const { return error_status_; }
  const std::string& error() const { return error_; }
  // Whether any byte of the next request has come.
  bool started() const { return !pending_.empty(); }

  // Ready for the connection's next request, starting with the bytes already fed past this one.
  State Next();

 private:
  class Parser;
  State Parse();
  void Fail(int status, std::string why);

  HttpLimits limits_;
  std::unique_ptr<Parser> parser_;
  std::string pending_;  // fed and not yet parsed: at most a head and a body
  State state_ = State::kNeedMore;
  HttpRequest request_;
  int error_status_ = 0;
  std::string error_;
};

}  // namespace sim
