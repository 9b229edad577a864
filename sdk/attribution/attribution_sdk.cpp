/*
 * Keeps one attribution instance per key, along with the journal and warning sink they use.
 * GetInstance makes an instance on first use and hands it the current journal, so SetDataPath
 * belongs before it: instances already made keep the journal they were given.
 */
#include "sdk/attribution/attribution_sdk.hpp"

#include <cstdio>

namespace sdk::attribution {

void AttributionSdk::SetDataPath(const std::string& dataPath) {
  if (journal_) Flush();
  journal_ = dataPath.empty() ? nullptr : EventJournal::ForDataPath(dataPath);
}

AttributionInstance& AttributionSdk::GetInstance(std::string_view apiKey) {
  auto found = instances_.find(apiKey);
  if (found != instances_.end()) return *found->second;
  // Instances forward warnings through us, so a sink set later still reaches them.
  auto instance = std::make_unique<AttributionInstance>(std::string(apiKey), journal_,
                                                        [this](std::string_view message) { Warn(message); });
  // The instance lives on the heap, so this reference stays valid as the map grows.
  AttributionInstance& made = *instance;
  instances_.emplace(std::string(apiKey), std::move(instance));
  return made;
}

AttributionInstance* AttributionSdk::FindInstance(std::string_view apiKey) {
  auto found = instances_.find(apiKey);
  return found == instances_.end() ? nullptr : found->second.get();
}

void AttributionSdk::Flush() {
  if (!journal_) return;
  if (auto failure = journal_->Flush()) Warn("attribution: " + *failure);
}

std::string AttributionSdk::MaskKey(std::string_view apiKey) {
  // Count characters, not bytes, so a key is never cut inside a UTF-8 sequence.
  std::size_t end = 0;
  int characters = 0;
  while (end < apiKey.size() && characters < 4) {
    // Each step takes one lead byte and the continuation bytes (10xxxxxx) after it, so "abédef" is
    // cut after 5 bytes and gives "abéd…".
    ++end;
    while (end < apiKey.size() && (static_cast<unsigned char>(apiKey[end]) & 0xC0) == 0x80) ++end;
    ++characters;
  }
  return std::string(apiKey.substr(0, end)) + "…";
}

void AttributionSdk::Warn(std::string_view message) const {
  if (warn_) {
    warn_(message);
  } else {
    std::fprintf(stderr, "[warning] %.*s\n", static_cast<int>(message.size()), message.data());
  }
}

}  // namespace sdk::attribution
