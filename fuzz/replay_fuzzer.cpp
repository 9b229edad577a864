// A replay file from any bytes. The bytes are read as they are, and again with their end line's
// checksum put right, so the fuzzer gets past the checksum to the header, the frame lines and the
// checkpoints. Whatever is taken must write out and read back to the very same text.
#include <zlib.h>

#include <optional>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "replay/replay_file.hpp"

namespace {

// `text` with the checksum of its last line (when that is an end line) made to fit what is above it.
std::optional<std::string> WithRightChecksum(const std::string& text) {
  std::string body = text;
  while (!body.empty() && body.back() == '\n') body.pop_back();
  const std::size_t cut = body.rfind('\n');
  const std::size_t start = cut == std::string::npos ? 0 : cut + 1;
  const auto end = nlohmann::json::parse(body.substr(start), nullptr, false);
  if (end.is_discarded() || !end.is_object() || !end.contains("end") || !end["end"].is_number_unsigned())
    return std::nullopt;
  const std::string before = body.substr(0, start);
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(before.data()),
                          static_cast<uInt>(before.size()));
  char line[96];
  std::snprintf(line, sizeof line, "{\"end\":%llu,\"crc32\":\"%08lx\"}\n",
                static_cast<unsigned long long>(end["end"].get<std::uint64_t>()), crc & 0xffffffffUL);
  return before + line;
}

void ReadAndRoundTrip(const std::string& text) {
  std::string error;
  std::optional<replay::Replay> read;
  fuzz::Logged([&] { read = replay::Read(text, error); });
  if (!read) {
    fuzz::Require(!error.empty(), "a refused replay says why");
    return;
  }
  const std::string written = replay::Write(*read);
  std::string again;
  std::optional<replay::Replay> reread;
  fuzz::Logged([&] { reread = replay::Read(written, again); });
  fuzz::Require(reread.has_value(), "a replay written from one that was read is read back");
  fuzz::RequireSame("a replay written, read back and written again", written, replay::Write(*reread));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::Text(data, size));
  ReadAndRoundTrip(text);
  if (std::optional<std::string> fixed = WithRightChecksum(text)) ReadAndRoundTrip(*fixed);
  return 0;
}
