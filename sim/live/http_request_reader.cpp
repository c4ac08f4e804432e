#include "sim/live/http_request_reader.h"

// Boost.Beast's parser, header-only: it finds the head's end within its own bound before it looks at
// any line, and calls back for each part; the bounds it does not have are kept here.
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

namespace sim {
namespace {

namespace http = boost::beast::http;

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A query value with its %XX escapes and '+' decoded; a bad escape is kept as it came.
std::string QueryValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

// What one request holds, collected as Beast reads it. Every string is bounded by the head or the body.
class HttpRequestReader::Parser : public http::basic_parser<true> {
 public:
  explicit Parser(const HttpLimits& limits) : limits_(limits) {
    header_limit(static_cast<std::uint32_t>(limits.head));
    body_limit(limits.body);
    eager(true);
  }

  std::string method, path, after, query_token, host, token, cookies, body;
  bool cookie_seen = false;
  int hosts = 0;
  int status = 0;  // set by a refusal of ours; the parser's own errors are mapped by the reader
  std::string why;

 private:
  void Refuse(int code, const char* text, boost::beast::error_code& ec) {
    status = code;
    why = text;
    ec = http::error::bad_field;
  }

  void on_request_impl(http::verb, boost::beast::string_view method_text, boost::beast::string_view target, int version,
                       boost::beast::error_code& ec) override {
    // "METHOD TARGET HTTP/1.1"
    if (method_text.size() + target.size() + 10 > limits_.request_line) {
      return Refuse(414, "the request line is too long", ec);
    }
    if (version != 10 && version != 11) return Refuse(505, "only HTTP/1.0 and HTTP/1.1", ec);
    method.assign(method_text.data(), method_text.size());
    const std::string_view t(target.data(), target.size());
    const std::size_t question = t.find('?');
    path = t.substr(0, question);
    if (question == std::string_view::npos) return;
    std::string_view query = t.substr(question + 1);
    while (!query.empty()) {
      const std::size_t amp = query.find('&');
      const std::string_view pair = query.substr(0, amp);
      query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
      const std::size_t eq = pair.find('=');
      const std::string_view name = pair.substr(0, eq);
      const std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
      if (name == "after") after = QueryValue(value);
      if (name == "token") query_token = QueryValue(value);
    }
  }

  void on_response_impl(int, boost::beast::string_view, int, boost::beast::error_code& ec) override {
    ec = http::error::bad_version;  // a request parser never reads a status line
  }

  void on_field_impl(http::field, boost::beast::string_view name_text, boost::beast::string_view value_text,
                     boost::beast::error_code& ec) override {
    if (++fields_ > limits_.headers) return Refuse(431, "too many headers", ec);
    if (name_text.size() + value_text.size() + 4 > limits_.header_line) return Refuse(431, "a header is too long", ec);
    const std::string_view name(name_text.data(), name_text.size());
    const std::string_view value(value_text.data(), value_text.size());
    if (SameName(name, "Host")) {
      ++hosts;
      host = value;
    } else if (SameName(name, "X-Veltrix-Token")) {
      token = value;
    } else if (SameName(name, "Cookie") && !cookie_seen) {
      cookie_seen = true;
      cookies = value;
    }
  }

  void on_header_impl(boost::beast::error_code&) override {}

  void on_body_init_impl(const boost::optional<std::uint64_t>& length, boost::beast::error_code&) override {
    if (length) body.reserve(static_cast<std::size_t>(*length));  // at most the body limit, checked before this
  }

  std::size_t on_body_impl(boost::beast::string_view data, boost::beast::error_code&) override {
    body.append(data.data(), data.size());
    return data.size();
  }

  void on_chunk_header_impl(std::uint64_t, boost::beast::string_view, boost::beast::error_code&) override {}

  std::size_t on_chunk_body_impl(std::uint64_t, boost::beast::string_view data, boost::beast::error_code& ec) override {
    return on_body_impl(data, ec);
  }

  void on_finish_impl(boost::beast::error_code&) override {}

  const HttpLimits& limits_;
  std::size_t fields_ = 0;
};

HttpRequestReader::HttpRequestReader(HttpLimits limits) : limits_(limits), parser_(std::make_unique<Parser>(limits_)) {}

HttpRequestReader::~HttpRequestReader() = default;

void HttpRequestReader::Fail(int status, std::string why) {
  state_ = State::kFailed;
  error_status_ = status;
  error_ = std::move(why);
  pending_.clear();
}

HttpRequestReader::State HttpRequestReader::Feed(std::string_view bytes) {
  if (state_ != State::kNeedMore) return state_;
  // The parser takes the head whole, so it is kept until it is; never more than a head and a body.
  if (pending_.size() + bytes.size() > limits_.head + limits_.body) {
    pending_.append(bytes.substr(0, limits_.head + limits_.body - pending_.size()));
  } else {
    pending_.append(bytes);
  }
  return Parse();
}

HttpRequestReader::State HttpRequestReader::Parse() {
  Parser& p = *parser_;
  std::size_t used = 0;
  while (!p.is_done() && used < pending_.size()) {
    boost::beast::error_code ec;
    const std::size_t n = p.put(boost::asio::const_buffer(pending_.data() + used, pending_.size() - used), ec);
    used += n;
    if (ec == http::error::need_more) break;
    if (ec) {
      if (p.status != 0) {
        Fail(p.status, p.why);
      } else if (ec == http::error::header_limit) {
        Fail(431, "the request's head is too long");
      } else if (ec == http::error::bad_version) {
        Fail(505, "only HTTP/1.0 and HTTP/1.1");
      } else if (ec == http::error::body_limit) {
        Fail(413, "the request's body is too long");
      } else {
        Fail(400, "not an HTTP request: " + ec.message());
      }
      return state_;
    }
    if (n == 0) break;
  }
  pending_.erase(0, used);
  if (!p.is_done()) {
    // The parser asks for more only while the head and body can still fit.
    if (pending_.size() >= limits_.head + limits_.body) Fail(431, "the request's head is too long");
    return state_;
  }
  request_.method = p.method;
  request_.path = p.path;
  request_.after = p.after;
  request_.query_token = p.query_token;
  // Two Host headers are one too many: the one checked might not be the one a proxy would use.
  request_.host = p.hosts == 1 ? std::string_view(p.host) : std::string_view();
  request_.token = p.token;
  request_.cookies = p.cookies;
  request_.body = p.body;
  request_.keep_alive = p.keep_alive();
  state_ = State::kDone;
  return state_;
}

HttpRequestReader::State HttpRequestReader::Next() {
  if (state_ == State::kFailed) return state_;
  parser_ = std::make_unique<Parser>(limits_);
  request_ = HttpRequest{};
  state_ = State::kNeedMore;
  if (pending_.empty()) return state_;
  return Parse();
}

}  // namespace sim
