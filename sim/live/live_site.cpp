#include "sim/live/live_site.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <random>

#include "sim/files/trace_columns.h"
#include "sim/flight/craft.h"
#include "sim/io/number.h"
#include "sim/pictures/png_writer.h"
#include "sim/report/svg_plot.h"

namespace sim {
namespace {

LiveResponse Text(int status, std::string body) {
  LiveResponse r;
  r.status = status;
  r.body = std::move(body) + "\n";
  return r;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned diff = 0;  // compared in full: the time taken says nothing of where they differ
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

bool ParseAfter(std::string_view text, long* out) {
  *out = -1;
  if (text.empty()) return true;
  if (text.size() > 18) return false;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *out = value;
  return true;
}

// The page's state, by the one JSON writer the program has. Non-ASCII is escaped and bytes that are not
// UTF-8 replaced (module text is not promised to be UTF-8, and the page must always parse); a number that
// is not finite is null, JSON having no inf or nan.
std::string StateJson(const LiveState& s) {
  using nlohmann::ordered_json;
  ordered_json j;
  j["flight"] = s.flight;
  j["time"] = s.time;
  j["step"] = s.step;
  j["paused"] = s.paused;
  j["warp"] = s.warp;
  j["achieved"] = s.achieved;
  j["frames"] = s.frames;
  j["commands"] = s.commands;
  j["focus"] = s.focus;
  j["fleet"] = s.fleet;
  j["recording"] = s.recording;
  j["status"] = std::string(s.status);
  // The timeline: whether time, step and vessels are an earlier moment's, and where the flight is.
  j["showing"] = s.showing;
  j["live_time"] = s.live_time;
  j["live_step"] = s.live_step;
  j["marks"] = s.mark_total;
  ordered_json& vessels = j["vessels"] = ordered_json::array();
  for (std::size_t i = 0; i < s.vessel_count; ++i) {
    // Every field read through the trace's column readers; keys and order are the page's.
    namespace c = trace_read;
    const TraceRow r = s.vessels[i].Row();
    ordered_json item;
    item["name"] = std::string(c::vessel(r));
    item["pump_state"] = c::pump_state(r);
    item["pump"] = PumpStateName(c::pump_state(r));
    item["pipe_pos"] = c::pipe_pos(r);
    item["propellant"] = c::propellant_kg(r);
    item["speed"] = Length(Vec3{c::vel_x_m_s(r), c::vel_y_m_s(r), c::vel_z_m_s(r)});
    item["vrot_x"] = c::vrot_x_deg_s(r);
    item["vrot_y"] = c::vrot_y_deg_s(r);
    item["vrot_z"] = c::vrot_z_deg_s(r);
    item["docked"] = c::docked(r) != 0;
    vessels.push_back(std::move(item));
  }
  ordered_json& areas = j["areas"] = ordered_json::array();
  for (std::size_t i = 0; i < s.area_count; ++i) {
    const LiveArea& a = s.areas[i];
    areas.push_back(
        {{"id", a.id}, {"u", a.u}, {"v", a.v}, {"r", a.radius}, {"depth", a.depth}, {"name", CockpitAreaName(a.id)}});
  }
  j["event_total"] = s.event_total;
  ordered_json& events = j["events"] = ordered_json::array();
  for (std::size_t i = 0; i < s.event_count; ++i) {
    events.push_back({{"t", s.events[i].time}, {"text", std::string(s.events[i].text)}});
  }
  j["action_total"] = s.action_total;
  ordered_json& actions = j["actions"] = ordered_json::array();
  for (std::size_t i = 0; i < s.action_count; ++i) {
    actions.push_back({{"t", s.actions[i].time}, {"text", std::string(s.actions[i].text)}});
  }
  return j.dump(-1, ' ', true, ordered_json::error_handler_t::replace);
}

// The timeline as the page draws it; the moment's rows as the trace has them, its header first.
std::string TimelineJson(const LiveTimeline& t) {
  using nlohmann::ordered_json;
  ordered_json j;
  j["flight"] = t.flight;
  j["dt"] = t.dt;
  j["end"] = t.end;
  j["end_step"] = t.end_step;
  j["limit"] = t.limit;
  if (!t.limit.empty()) j["reach"] = t.reach;
  j["showing"] = t.showing;
  if (t.showing) {
    j["shown"] = t.shown;
    j["shown_step"] = t.shown_step;
    j["header"] = kTraceHeader;
    ordered_json& rows = j["rows"] = ordered_json::array();
    for (std::size_t from = 0; from < t.rows.size();) {
      const std::size_t end = t.rows.find('\n', from);
      rows.push_back(t.rows.substr(from, end - from));
      from = end == std::string::npos ? t.rows.size() : end + 1;
    }
  }
  j["mark_total"] = t.mark_total;
  ordered_json& marks = j["marks"] = ordered_json::array();
  for (const LiveMark& m : t.marks) marks.push_back({{"t", m.t}, {"kind", m.kind}, {"text", m.text}});
  return j.dump(-1, ' ', true, ordered_json::error_handler_t::replace);
}

// A series whose values differ only by rounding (a rate of -1.5e-16 beside 0) is drawn flat at their
// middle, so its axis is the flat one and not a span of noise.
void Settle(std::vector<double>* y) {
  if (y->empty()) return;
  const auto [low, high] = std::minmax_element(y->begin(), y->end());
  const double scale = std::max({std::fabs(*low), std::fabs(*high), 1.0});
  if (*high - *low > 1e-9 * scale) return;
  double middle = (*low + *high) / 2;
  if (std::fabs(middle) < 1e-9) middle = 0;
  std::fill(y->begin(), y->end(), middle);
}

// One line a vessel in every plot, in the vessel's colour (its place in the fleet, as the report
// colours it); the rotation rates x, y, z of a vessel by its line's dashes.
std::string PlotsHtml(const LivePlots& plots) {
  double t0 = 0, t1 = 0;
  bool any = false;
  for (std::size_t i = 0; i < plots.line_count; ++i) {
    const LivePlots::Line& line = plots.lines[i];
    if (line.count == 0) continue;
    t0 = any ? std::min(t0, line.samples[0].t) : line.samples[0].t;
    t1 = any ? std::max(t1, line.samples[line.count - 1].t) : line.samples[line.count - 1].t;
    any = true;
  }
  if (!any) return "";
  auto plot = [&](const char* id, const char* title, const char* unit) {
    Plot p;
    p.id = id, p.title = title, p.unit = unit, p.t0 = t0, p.t1 = t1 > t0 ? t1 : t0 + 1;
    return p;
  };
  auto add = [&](Plot* p, const char* what, double (*get)(const LiveSample&), bool steps = false, int dash = 0) {
    for (std::size_t i = 0; i < plots.line_count; ++i) {
      const LivePlots::Line& line = plots.lines[i];
      if (line.count == 0) continue;
      PlotSeries out{std::string(line.vessel) + (*what ? " " : "") + what, {}, {}, steps, i, dash};
      for (std::size_t k = 0; k < line.count; ++k) {
        out.t.push_back(line.samples[k].t);
        out.y.push_back(get(line.samples[k]));
      }
      Settle(&out.y);
      p->series.push_back(std::move(out));
    }
  };
  Plot pump = plot("live-pump", "Pump state", "");
  for (int state = 0; state < kPumpStates; ++state) pump.y_names.emplace_back(state, PumpStateName(state));
  add(
      &pump, "", [](const LiveSample& x) { return x.pump_state; }, true);
  Plot pipe = plot("live-pipe", "Pipe position", "0 stowed .. 1 deployed");
  add(&pipe, "", [](const LiveSample& x) { return x.pipe_pos; });
  Plot propellant = plot("live-propellant", "Propellant", "kg");
  add(&propellant, "", [](const LiveSample& x) { return x.propellant; });
  Plot rates = plot("live-rotation", "Rotation rates", "deg/s");
  add(
      &rates, "x", [](const LiveSample& x) { return x.vrot.x; }, false, 0);
  add(
      &rates, "y", [](const LiveSample& x) { return x.vrot.y; }, false, 1);
  add(
      &rates, "z", [](const LiveSample& x) { return x.vrot.z; }, false, 2);
  Plot speed = plot("live-speed", "Translation speed", "m/s");
  add(&speed, "", [](const LiveSample& x) { return x.speed; });
  std::string html;
  for (Plot* p : {&pump, &pipe, &propellant, &rates, &speed}) {
    if (plots.cursor) p->marks.push_back(PlotMark{plots.cursor_t, "cursor", "the moment the timeline shows"});
    html += PlotSvg(*p, 300);
  }
  if (plots.cursor && (plots.cursor_t < t0 || plots.cursor_t > t1)) {
    html = "<p class=\"cursor-note\">The moment shown, t = " + ShortNumber(plots.cursor_t) +
           " s, is outside the plotted samples.</p>" + html;
  }
  return html;
}

std::shared_ptr<const std::string> Png(const LivePicture& picture) {
  auto png = std::make_shared<std::string>();
  // Made for speed rather than size: a frame's budget is a few milliseconds.
  constexpr PngSettings kLiveFrame{PngFilter::kSub, 1};
  std::string why;
  if (!EncodePng(picture.pixels.data(), picture.width, picture.height, kLiveFrame, png.get(), &why)) return nullptr;
  return png;
}

LiveResponse PngResponse(const std::shared_ptr<const std::string>& png, long seq, long commands) {
  if (!png) return Text(500, "the picture could not be encoded");
  LiveResponse r;
  r.content_type = "image/png";
  r.body = *png;
  r.headers.emplace_back("X-Frame-Seq", std::to_string(seq));
  r.headers.emplace_back("X-Commands", std::to_string(commands));
  return r;
}

}  // namespace

std::string MakeLiveToken() {
  std::random_device random;
  std::string token;
  for (int i = 0; i < 4; ++i) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(random()));
    token += buf;
  }
  return token;
}

LiveSite::LiveSite(std::string token, LiveCommandQueue* queue, const LivePublished* published)
    : token_(std::move(token)), queue_(queue), published_(published) {}

void LiveSite::SetHosts(std::vector<std::string> hosts) { hosts_ = std::move(hosts); }

bool LiveSite::HostAllowed(std::string_view host) const {
  for (const std::string& allowed : hosts_) {
    if (host.size() != allowed.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < host.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(host[i])) == std::tolower(static_cast<unsigned char>(allowed[i]));
    }
    if (same) return true;
  }
  return false;
}

namespace {

// The value of the cookie `name` in a Cookie header ("a=1; name=value; b=2"); empty when absent.
std::string_view CookieValue(std::string_view cookies, std::string_view name) {
  while (!cookies.empty()) {
    const std::size_t semi = cookies.find(';');
    std::string_view pair = cookies.substr(0, semi);
    cookies.remove_prefix(semi == std::string_view::npos ? cookies.size() : semi + 1);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=') {
      return pair.substr(name.size() + 1);
    }
  }
  return {};
}

}  // namespace

bool LiveSite::TokenCarried(const LiveRequest& request, bool* by_query_only) const {
  const std::string_view cookie = CookieValue(request.cookies, cookie_name_);
  const bool by_cookie = !cookie.empty() && SameText(cookie, token_);
  const bool by_query = !request.query_token.empty() && SameText(request.query_token, token_);
  *by_query_only = by_query && !by_cookie;
  return by_cookie || by_query;
}

LiveResponse LiveSite::Handle(const LiveRequest& request) {
  bool set_cookie = false;
  LiveResponse response = [&] {
    if (request.host.empty()) return Text(400, "no Host header");
    if (!HostAllowed(request.host)) return Text(403, "this page is served as another host");
    if (!cookie_name_.empty() && !TokenCarried(request, &set_cookie)) {
      return Text(403, "served beyond loopback: open the address with ?token= that the program printed");
    }
    const bool get = request.method == "GET", post = request.method == "POST";
    if (request.path == "/command") {
      return post ? Command(request) : Text(405, "commands are posted");
    }
    if (!get) return Text(405, "only GET and POST");
    if (!request.body.empty()) return Text(400, "a GET takes no body");
    if (request.path == "/") {
      LiveResponse r;
      r.content_type = "text/html; charset=utf-8";
      r.body = detail::kLivePageHtml;
      // The page learns the token here and only here; pages of other sites cannot read this response.
      const std::string mark = "{{TOKEN}}";
      r.body.replace(r.body.find(mark), mark.size(), token_);
      r.headers.emplace_back("Content-Security-Policy",
                             "default-src 'none'; script-src 'self'; style-src 'unsafe-inline'; img-src 'self' blob:; "
                             "connect-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
      return r;
    }
    if (request.path == "/live.js") {
      LiveResponse r;
      r.content_type = "text/javascript; charset=utf-8";
      r.body = detail::kLivePageScript;
      return r;
    }
    if (request.path == "/favicon.svg") {
      LiveResponse r;
      r.content_type = "image/svg+xml";
      r.body = detail::kLivePageIcon;
      return r;
    }
    if (request.path == "/frame.png") return Frame(request.after);
    if (request.path == "/side.png") return Side();
    if (request.path == "/state") {
      LiveResponse r;
      r.content_type = "application/json";
      r.body = StateJson(published_->State());
      return r;
    }
    if (request.path == "/timeline") {
      LiveResponse r;
      r.content_type = "application/json";
      r.body = TimelineJson(published_->Timeline());
      return r;
    }
    if (request.path == "/plots") {
      LiveResponse r;
      r.content_type = "text/html; charset=utf-8";
      const auto plots = std::make_unique<LivePlots>();  // big: not on the server thread's stack
      published_->Plots(plots.get());
      r.body = PlotsHtml(*plots);
      return r;
    }
    return Text(404, "not served here");
  }();
  if (set_cookie && response.status < 400) {
    // For this origin's later requests; never to a script, nor sent by another site's page.
    response.headers.emplace_back("Set-Cookie", cookie_name_ + "=" + token_ + "; Path=/; HttpOnly; SameSite=Strict");
  }
  response.headers.emplace_back("Referrer-Policy", "no-referrer");  // the token in the address stays here
  response.headers.emplace_back("Cache-Control", "no-store");
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  response.headers.emplace_back("X-Frame-Options", "DENY");
  return response;
}

LiveResponse LiveSite::Frame(std::string_view after_text) {
  long after = -1;
  if (!ParseAfter(after_text, &after)) return Text(400, "after= takes a frame number");
  LiveFrame frame;
  if (!published_->Frame(after, frame_wait_, &frame)) {
    LiveResponse r = Text(204, "");
    r.body.clear();
    return r;
  }
  LiveResponse r;
  r.content_type = "image/png";
  r.body = std::move(frame.png);
  r.headers.emplace_back("X-Frame-Seq", std::to_string(frame.seq));
  r.headers.emplace_back("X-Commands", std::to_string(frame.commands));
  return r;
}

LiveResponse LiveSite::Side() {
  LivePicture picture;
  std::lock_guard<std::mutex> lock(png_mutex_);
  if (published_->Side(side_seq_, &picture)) {
    side_png_ = Png(picture);
    side_seq_ = picture.seq;
  }
  if (!side_png_) return Text(404, "no side view yet");
  return PngResponse(side_png_, side_seq_, 0);
}

LiveResponse LiveSite::Command(const LiveRequest& request) {
  if (request.token.empty() || !SameText(request.token, token_)) {
    return Text(403, "a command needs the token of the page this program served");
  }
  if (request.body.size() > kMaxCommandBytes) return Text(413, "a command is one short line");
  LiveCommand command;
  const char* why = nullptr;
  if (!ParseLiveCommand(request.body, &command, &why)) return Text(400, std::string("bad command: ") + why);
  std::size_t number = 0;
  if (!queue_->Push(command, &number)) return Text(503, "too many commands waiting; try again");
  // What the flight made of it when it comes in time, else only that it is queued; either way the
  // command's number first: frames say how many commands they follow, so the page can tell when this
  // one shows.
  LiveAnswer answer;
  if (answer_wait_.count() > 0 && queue_->AwaitAnswer(number, answer_wait_, &answer)) {
    return Text(answer.status,
                (answer.status == 200 ? "done " : "refused ") + std::to_string(number) + ": " + answer.text);
  }
  return Text(202, "queued " + std::to_string(number));
}

}  // namespace sim
