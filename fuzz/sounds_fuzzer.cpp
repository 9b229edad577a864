// The sound list (content/sounds.json) from any bytes.
#include <fmt/format.h>

#include "fuzz/fuzz_support.hpp"
#include "game/arena/audio_player.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::CheckContent(data, size, "sounds.json", [](const nlohmann::json& doc) {
    std::string out;
    for (const AudioItem& item : AudioPlayer::ParseAudioList(doc, "sounds.json")) {
      // Clips are written as a count because their pointers would differ from one parse to the
      // next; the remaining values are written as they were read.
      out += fmt::format("{} {} {} {} {}\n", item.name, item.volume, item.minTimeBetweenCall, item.loop, item.clip.size());
    }
    return out;
  });
  return 0;
}
