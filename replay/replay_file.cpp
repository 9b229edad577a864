/*
 * Turns a recorded session into line-based text and back. Write emits a header, then for each
 * frame just the fields that changed or hold something, mixed with checkpoint digests, an "after"
 * line and an end line holding the frame count and checksum. Read checks the end line and checksum
 * before it parses the header, then rebuilds the frames that were skipped. Both sides rest on
 * mirrored helpers, one encoding and one parsing each shape, so a key or tag changed on one side
 * has to change on the other. Parsers return false on a malformed value, and Read then drops the
 * whole replay.
 */
#include "replay/replay_file.hpp"

#include <zlib.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/posix_files.hpp"

#ifndef RINGSIDE_GAME_VERSION
#define RINGSIDE_GAME_VERSION "0"
#endif
#ifndef RINGSIDE_SOURCE_REVISION
#define RINGSIDE_SOURCE_REVISION ""
#endif

namespace replay {

namespace {

using nlohmann::json;

constexpr const char* kFormatName = "ringside-replay";

// ---- small encodings ------------------------------------------------------------------------

std::string Hex64(uint64_t value) {
  // Sixteen digits and the terminating NUL make 17. The zero padding matters because ParseHex64
  // refuses any other length; the cast gives %llx the type it expects.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// Strict: exactly 16 lower-case hex digits.
bool ParseHex64(const json& value, uint64_t& out) {
  if (!value.is_string()) return false;
  const std::string& text = value.get_ref<const std::string&>();
  if (text.size() != 16) return false;
  // Each digit shifts the earlier ones up four bits, so sixteen fill the 64 bits exactly and
  // nothing overflows. On a bad digit out is left half built, so callers must go by the return
  // value.
  out = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    out = out << 4 | static_cast<uint64_t>(digit);
  }
  return true;
}

// Bits in place of a decimal number also let NaN and infinity through, which JSON numbers cannot
// express; 1.0 becomes "3ff0000000000000".
std::string DoubleBits(double value) { return Hex64(std::bit_cast<uint64_t>(value)); }

bool ParseDouble(const json& value, double& out) {
  uint64_t bits = 0;
  if (!ParseHex64(value, bits)) return false;
  out = std::bit_cast<double>(bits);
  return true;
}

// The 32 bits are widened to the same 16-digit form, so 1.0f becomes "000000003f800000";
// ParseFloat therefore refuses a value with anything in the upper half.
std::string FloatBits(float value) { return Hex64(std::bit_cast<uint32_t>(value)); }

bool ParseFloat(const json& value, float& out) {
  uint64_t bits = 0;
  if (!ParseHex64(value, bits) || bits > 0xffffffffu) return false;
  out = std::bit_cast<float>(static_cast<uint32_t>(bits));
  return true;
}

// File contents may hold bytes that are not valid UTF-8, which a JSON string cannot carry, so two
// digits stand for each byte: 0x41 0x0a becomes "410a".
std::string HexBytes(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Unsigned, since a plain char of 0x80 or more may be negative and would index before the table.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

bool ParseHexBytes(const json& value, std::string& out) {
  if (!value.is_string()) return false;
  const std::string& text = value.get_ref<const std::string&>();
  if (text.size() % 2) return false;
  out.clear();
  out.reserve(text.size() / 2);
  auto nibble = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi << 4 | lo);
  }
  return true;
}

uint32_t Crc32(std::string_view bytes) {
  // This first call yields zlib's starting value and each later call continues from the running
  // one, so splitting into chunks of at most 1 GiB gives the same checksum as one pass. Empty
  // input gives 0.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most a uInt per call.
  while (!bytes.empty()) {
    const uInt chunk = static_cast<uInt>(std::min<std::size_t>(bytes.size(), 1u << 30));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), chunk);
    bytes.remove_prefix(chunk);
  }
  return static_cast<uint32_t>(crc);
}

const char* PhaseName(Phase phase) {
  switch (phase) {
    case Phase::BeforeAnswers: return "pre";
    case Phase::BeforeFrame: return "mid";
    case Phase::InPoll: return "poll";
  }
  return "pre";
}

const char* KindName(Event::Kind kind) {
  switch (kind) {
    case Event::Kind::Focus: return "focus";
    case Event::Kind::Pause: return "pause";
    case Event::Kind::Quit: return "quit";
    case Event::Kind::Outside: return "outside";
  }
  return "focus";
}

json EventJson(const Event& e) {
  json j = {{"k", KindName(e.kind)}, {"p", PhaseName(e.phase)}};
  // Quit writes its kind and phase alone; ParseEvent asks for v on focus and pause, and for n and
  // x on outside.
  if (e.kind == Event::Kind::Focus || e.kind == Event::Kind::Pause) j["v"] = e.flag;
  if (e.kind == Event::Kind::Outside) {
    j["n"] = e.name;
    j["x"] = DoubleBits(e.value);
  }
  return j;
}

bool ParseEvent(const json& j, Event& e) {
  // Presence is tested before each lookup because operator[] on a const json has undefined
  // behaviour for a missing key.
  if (!j.is_object() || !j.contains("k") || !j.contains("p") || !j["k"].is_string() || !j["p"].is_string())
    return false;
  const std::string kind = j["k"], phase = j["p"];
  if (phase == "pre") e.phase = Phase::BeforeAnswers;
  else if (phase == "mid") e.phase = Phase::BeforeFrame;
  else if (phase == "poll") e.phase = Phase::InPoll;
  else return false;
  if (kind == "focus" || kind == "pause") {
    e.kind = kind == "focus" ? Event::Kind::Focus : Event::Kind::Pause;
    if (!j.contains("v") || !j["v"].is_boolean()) return false;
    e.flag = j["v"];
    return true;
  }
  if (kind == "quit") {
    e.kind = Event::Kind::Quit;
    return true;
  }
  if (kind != "outside" || !j.contains("n") || !j["n"].is_string() || !j.contains("x")) return false;
  e.kind = Event::Kind::Outside;
  e.name = j["n"];
  return ParseDouble(j["x"], e.value);
}

json InputJson(const engine::InputState::QueuedEvent& e) {
  using K = engine::InputState::EventKind;
  // A braced list whose elements are not all pairs becomes a JSON array, so a KeyDown with key 65
  // is ["kd",65]. A kind outside the enum yields an empty array, which ParseInput refuses.
  switch (e.kind) {
    case K::Down: return {"d", FloatBits(e.position.x), FloatBits(e.position.y)};
    case K::Move: return {"m", FloatBits(e.position.x), FloatBits(e.position.y)};
    case K::Up: return {"u", FloatBits(e.position.x), FloatBits(e.position.y)};
    case K::KeyDown: return {"kd", e.key};
    case K::KeyUp: return {"ku", e.key};
  }
  return json::array();
}

bool ParseInput(const json& j, engine::InputState::QueuedEvent& e) {
  using K = engine::InputState::EventKind;
  if (!j.is_array() || j.empty() || !j[0].is_string()) return false;
  const std::string kind = j[0];
  if (kind == "kd" || kind == "ku") {
    if (j.size() != 2 || !j[1].is_number_integer()) return false;
    e.kind = kind == "kd" ? K::KeyDown : K::KeyUp;
    e.key = j[1];
    return true;
  }
  if (j.size() != 3) return false;
  if (kind == "d") e.kind = K::Down;
  else if (kind == "m") e.kind = K::Move;
  else if (kind == "u") e.kind = K::Up;
  else return false;
  return ParseFloat(j[1], e.position.x) && ParseFloat(j[2], e.position.y);
}

json ScreenJson(const engine::ScreenInfo& s) { return {s.width, s.height, FloatBits(s.dpi)}; }

bool ParseScreen(const json& j, engine::ScreenInfo& s) {
  if (!j.is_array() || j.size() != 3 || !j[0].is_number_integer() || !j[1].is_number_integer()) return false;
  s.width = j[0];
  s.height = j[1];
  return s.width > 0 && s.height > 0 && s.width <= 65536 && s.height <= 65536 && ParseFloat(j[2], s.dpi);
}

// Comparing dpi by bits makes a NaN equal to itself and tells 0.0 from -0.0, so Write repeats a
// screen exactly when its stored form would change.
bool SameScreen(const engine::ScreenInfo& a, const engine::ScreenInfo& b) {
  return a.width == b.width && a.height == b.height && std::bit_cast<uint32_t>(a.dpi) == std::bit_cast<uint32_t>(b.dpi);
}

json DigestJson(const Checkpoint& c) {
  // The hashes are keyed by field name and the JSON object sorts its keys, so fields come back in
  // name order rather than in digest order, and a repeated name would keep its last hash.
  json fields = json::object();
  for (const StateDigest::Field& f : c.digest.fields) fields[f.name] = Hex64(f.hash);
  return {{"c", c.frame}, {"t", Hex64(c.digest.total)}, {"h", fields}};
}

bool ParseDigest(const json& j, Checkpoint& c) {
  if (!j.contains("c") || !j["c"].is_number_integer() || !j.contains("t") || !j.contains("h") || !j["h"].is_object())
    return false;
  c.frame = j["c"];
  if (!ParseHex64(j["t"], c.digest.total)) return false;
  for (const auto& [name, hash] : j["h"].items()) {
    StateDigest::Field field{name, 0};
    if (!ParseHex64(hash, field.hash)) return false;
    c.digest.fields.push_back(field);
  }
  return true;
}

}  // namespace

// Read compares this whole string for equality, so any change of wording here makes earlier
// replays unreadable. With the fallback version and format 1 it is "ringside 0, replay format 1".
std::string BuildIdentity() {
  return std::string("ringside ") + RINGSIDE_GAME_VERSION + ", replay format " + std::to_string(kFormatVersion);
}

std::string SourceRevision() { return RINGSIDE_SOURCE_REVISION; }

std::string Write(const Replay& replay) {
  std::string out;
  json data = json::array();
  for (const DataFile& file : replay.data) data.push_back({{"name", file.name}, {"hex", HexBytes(file.bytes)}});
  const json header = {{"format", kFormatName},       {"version", kFormatVersion}, {"build", replay.build},
                       {"revision", replay.revision}, {"seed", replay.seed},       {"device", replay.deviceModel},
                       {"options", replay.options},   {"data", data},              {"frames", replay.frames.size()}};
  out += header.dump() + "\n";
  // Each frame line says only what differs from a frame of nothing but the previous time step.
  double delta = 0;
  engine::ScreenInfo screen{0, 0, 0};
  std::size_t checkpoint = 0;
  for (std::size_t i = 0; i < replay.frames.size(); ++i) {
    const Frame& f = replay.frames[i];
    json line = json::object();
    // Frame 0 states its time step and screen even when they equal the starting zeros, so it gets
    // a line of its own. Comparing bits keeps a NaN step from being repeated and -0.0 from being
    // taken for 0.0.
    if (i == 0 || std::bit_cast<uint64_t>(f.delta) != std::bit_cast<uint64_t>(delta)) line["dt"] = DoubleBits(f.delta);
    if (i == 0 || !SameScreen(f.screen, screen)) line["s"] = ScreenJson(f.screen);
    if (!f.input.empty()) {
      json input = json::array();
      for (const auto& e : f.input) input.push_back(InputJson(e));
      line["in"] = input;
    }
    if (!f.text.empty()) line["tx"] = f.text;
    if (!f.events.empty()) {
      json events = json::array();
      for (const Event& e : f.events) events.push_back(EventJson(e));
      line["ev"] = events;
    }
    if (!f.answers.empty()) {
      json answers = json::array();
      for (const Answer& a : f.answers) answers.push_back({a.source, a.index});
      line["an"] = answers;
    }
    delta = f.delta;
    screen = f.screen;
    // The frame number goes in after this test; added sooner, it would make each line non-empty
    // and defeat the skipping.
    if (!line.empty()) {
      line["f"] = i;
      // Replacing invalid UTF-8 with U+FFFD keeps odd typed text or event names from making dump
      // throw.
      out += line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    }
    // A checkpoint counts frames stepped, so one taken at 60 follows the slot of frame index 59.
    // The walk expects checkpoints in rising frame order, which Read also demands.
    while (checkpoint < replay.checkpoints.size() && replay.checkpoints[checkpoint].frame <= int64_t(i + 1)) {
      out += DigestJson(replay.checkpoints[checkpoint++]).dump() + "\n";
    }
  }
  for (; checkpoint < replay.checkpoints.size(); ++checkpoint)
    out += DigestJson(replay.checkpoints[checkpoint]).dump() + "\n";
  // Written even when empty, since Read takes a file without this line as damaged.
  json after = json::array();
  for (const Event& e : replay.endEvents) after.push_back(EventJson(e));
  out += json{{"after", after}}.dump() + "\n";
  char end[96];
  // The checksum covers everything up to and including the newline before this line, the same
  // range Read takes as its body.
  std::snprintf(end, sizeof end, "{\"end\":%zu,\"crc32\":\"%08x\"}\n", replay.frames.size(), Crc32(out));
  return out + end;
}

bool WriteFile(const Replay& replay, const std::string& path, std::string& error) {
  if (base::PosixFiles::ReplaceFile(path, Write(replay))) return true;
  error = "cannot write the replay " + path + ": " + std::strerror(errno);
  return false;
}

std::optional<Replay> Read(const std::string& text, std::string& error) {
  // Some other file altogether is told as such, not as a damaged replay: the header line names the
  // format. A file cut inside its header line is still a truncated replay.
  const std::size_t firstEnd = text.find('\n');
  const std::string_view first = std::string_view(text).substr(0, firstEnd);
  // JSON objects are dumped with sorted keys, so the header opens with "build" and puts "data"
  // before "format". A header cut inside its data files has therefore not named the format yet and
  // is recognised by its opening instead.
  if (first.find(std::string("\"format\":\"") + kFormatName + "\"") == std::string_view::npos &&
      !(firstEnd == std::string::npos && first.starts_with("{\"build\":"))) {
    error = "not a ringside replay";
    return std::nullopt;
  }
  // The end line next: without it the file was cut short, and its checksum says whether the rest
  // is what was written.
  if (text.empty() || text.back() != '\n') {
    error = "the file is truncated (it has no end line)";
    return std::nullopt;
  }
  // Starting the search at size - 2 steps over the final newline. For the text A, newline, B,
  // newline the search starts at 2 and finds 1, so the body is the first 2 bytes and the end line
  // begins at B.
  const std::size_t lastStart = text.rfind('\n', text.size() - 2);
  const std::size_t bodySize = lastStart == std::string::npos ? 0 : lastStart + 1;
  const json end = json::parse(text.substr(bodySize), nullptr, false);
  if (end.is_discarded() || !end.is_object() || !end.contains("end") || !end.contains("crc32") ||
      !end["crc32"].is_string() || !end["end"].is_number_unsigned()) {
    error = "the file is truncated (it has no end line)";
    return std::nullopt;
  }
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08x", Crc32(std::string_view(text).substr(0, bodySize)));
  if (end["crc32"].get<std::string>() != crc) {
    error = "the file is damaged (its checksum does not match)";
    return std::nullopt;
  }

  std::istringstream lines(text.substr(0, bodySize));
  std::string line;
  std::getline(lines, line);
  const json header = json::parse(line, nullptr, false);
  if (header.is_discarded() || !header.is_object() || header.value("format", "") != kFormatName) {
    error = "not a ringside replay";
    return std::nullopt;
  }
  // Tested before the other fields, as another version may lay those out differently.
  if (!header.contains("version") || !header["version"].is_number_integer() || header["version"] != kFormatVersion) {
    error = "replay format version " + (header.contains("version") ? header["version"].dump() : std::string("?")) +
            " is not this build's (" + std::to_string(kFormatVersion) + ")";
    return std::nullopt;
  }
  Replay replay;
  auto bad = [&error](const std::string& what) {
    error = "the file is damaged (" + what + ")";
    return std::nullopt;
  };
  if (!header.contains("build") || !header["build"].is_string() || !header.contains("frames") ||
      !header["frames"].is_number_unsigned() || !header.contains("seed") || !header["seed"].is_number_integer() ||
      !header.contains("data") || !header["data"].is_array() || !header.contains("options") ||
      !header["options"].is_object())
    return bad("its header is incomplete");
  replay.build = header["build"];
  // The build decides; a differing revision is merely added to the message and never refuses a
  // file by itself.
  if (replay.build != BuildIdentity()) {
    error = "the replay was recorded by another build (" + replay.build + "; this is " + BuildIdentity() + ")";
    const std::string revision = header.value("revision", "");
    if (!revision.empty() && revision != SourceRevision()) error += ", source revision " + revision;
    return std::nullopt;
  }
  replay.revision = header.value("revision", "");
  replay.seed = header["seed"];
  replay.deviceModel = header.value("device", "");
  replay.options = header["options"];
  for (const json& file : header["data"]) {
    DataFile entry;
    if (!file.is_object() || !file.contains("name") || !file["name"].is_string() || !file.contains("hex") ||
        !ParseHexBytes(file["hex"], entry.bytes))
      return bad("a data file is malformed");
    entry.name = file["name"];
    replay.data.push_back(std::move(entry));
  }
  const uint64_t frames = header["frames"];
  if (frames != end["end"].get<uint64_t>() || frames > kMaxFileBytes) return bad("its frame counts disagree");
  replay.frames.resize(frames);

  bool sawAfter = false;
  int64_t next = 0;  // the first frame not yet filled in from its predecessor
  double delta = 0;
  engine::ScreenInfo screen{0, 0, 0};
  // Restores the frames that have no line, giving each the last step and screen read. With lines
  // for frames 0 and 3, reaching 3 fills 1 and 2 from frame 0 and leaves next at 3.
  auto fillTo = [&](int64_t upTo) {
    for (; next < upTo; ++next) {
      replay.frames[next].delta = delta;
      replay.frames[next].screen = screen;
    }
  };
  while (std::getline(lines, line)) {
    const json j = json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return bad("a line is not JSON");
    if (sawAfter) return bad("lines follow the last frame's");
    if (j.contains("f")) {
      // Keeps n inside the vector and not below next, so a frame cannot be given two lines.
      if (!j["f"].is_number_unsigned() || j["f"].get<uint64_t>() >= frames || int64_t(j["f"].get<uint64_t>()) < next)
        return bad("frame lines are out of order");
      const int64_t n = int64_t(j["f"].get<uint64_t>());
      // Has to come before dt and s are parsed, or the skipped frames would get this frame's
      // values.
      fillTo(n);
      Frame& f = replay.frames[n];
      if (j.contains("dt") && !ParseDouble(j["dt"], delta)) return bad("a time step is malformed");
      if (j.contains("s") && !ParseScreen(j["s"], screen)) return bad("a screen size is malformed");
      f.delta = delta;
      f.screen = screen;
      if (j.contains("in")) {
        if (!j["in"].is_array()) return bad("input is malformed");
        for (const json& e : j["in"]) {
          engine::InputState::QueuedEvent event{};
          if (!ParseInput(e, event)) return bad("an input event is malformed");
          f.input.push_back(event);
        }
      }
      if (j.contains("tx")) {
        if (!j["tx"].is_string()) return bad("typed text is malformed");
        f.text = j["tx"];
      }
      if (j.contains("ev")) {
        if (!j["ev"].is_array()) return bad("events are malformed");
        for (const json& e : j["ev"]) {
          Event event;
          if (!ParseEvent(e, event)) return bad("an event is malformed");
          f.events.push_back(std::move(event));
        }
      }
      if (j.contains("an")) {
        if (!j["an"].is_array()) return bad("answers are malformed");
        for (const json& a : j["an"]) {
          if (!a.is_array() || a.size() != 2 || !a[0].is_string() || !a[1].is_number_unsigned())
            return bad("an answer is malformed");
          f.answers.push_back({a[0].get<std::string>(), a[1].get<uint64_t>()});
        }
      }
      next = n + 1;
    } else if (j.contains("c")) {
      Checkpoint c;
      // A count equal to frames is allowed, since that is the checkpoint after the last frame; the
      // numbers must rise strictly.
      if (!ParseDigest(j, c) || c.frame < 0 || uint64_t(c.frame) > frames ||
          (!replay.checkpoints.empty() && c.frame <= replay.checkpoints.back().frame))
        return bad("a checkpoint is malformed");
      replay.checkpoints.push_back(std::move(c));
    } else if (j.contains("after")) {
      if (!j["after"].is_array()) return bad("the events after the last frame are malformed");
      for (const json& e : j["after"]) {
        Event event;
        if (!ParseEvent(e, event)) return bad("an event is malformed");
        replay.endEvents.push_back(std::move(event));
      }
      sawAfter = true;
    } else {
      return bad("a line of unknown kind");
    }
  }
  if (!sawAfter) return bad("the events after the last frame are missing");
  // Frame 0 always gets a line from Write, so next still at 0 means that no frame line was read.
  if (frames > 0 && next == 0) return bad("the first frame is missing");
  fillTo(int64_t(frames));
  return replay;
}

std::optional<Replay> ReadFile(const std::string& path, std::string& error) {
  // Binary mode keeps the bytes as written, which the checksum depends on.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > kMaxFileBytes) {
    error = path + " is larger than a replay may be (" + std::to_string(kMaxFileBytes >> 20) + " MiB)";
    return std::nullopt;
  }
  in.seekg(0);
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), size);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  return Read(text, error);
}

}  // namespace replay
