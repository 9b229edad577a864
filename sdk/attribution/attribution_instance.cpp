/*
 * Records attribution calls in a shared journal while the player's consent allows it. Connect and
 * SendEvent check the opted-out flag themselves, whereas Note writes whatever it is handed, so a
 * new caller of Note has to make that check first. With no journal nothing is written, but
 * warnings still go out, to the given sink or to stderr.
 */
#include "sdk/attribution/attribution_instance.hpp"

#include <cstdio>

#include <fmt/format.h>

#include "sdk/attribution/attribution_sdk.hpp"

namespace sdk::attribution {

namespace {
constexpr std::string_view kService = "attribution";
}

// apiKey_ is declared before maskedKey_, so it is filled before the mask is made from it.
AttributionInstance::AttributionInstance(std::string apiKey, std::shared_ptr<EventJournal> journal,
                                         std::function<void(std::string_view)> warn)
    : apiKey_(std::move(apiKey)),
      maskedKey_(AttributionSdk::MaskKey(apiKey_)),
      journal_(std::move(journal)),
      warn_(std::move(warn)) {}

void AttributionInstance::Connect() {
  ++connectCount_;
  if (apiKey_.empty()) Warn("attribution: connect without an API key; the real service would refuse it");
  if (!optedOut_) Note("connect");
}

void AttributionInstance::OptIn() {
  optedOut_ = false;
  Note("opt_in");
}

void AttributionInstance::OptOut() {
  // Recorded before the switch, so the file shows when the player refused.
  Note("opt_out");
  optedOut_ = true;
}

void AttributionInstance::SendEvent(std::string_view name) {
  if (name.empty()) {
    Warn("attribution: an event without a name is refused");
    return;
  }
  // Too long a name is only reported; the event still goes on to the journal.
  if (name.size() > kMaxEventNameLength) {
    Warn(fmt::format("attribution: event \"{}\" has a name of {} characters; the service accepts at most {}", name,
                     name.size(), kMaxEventNameLength));
  }
  if (optedOut_ || !journal_) return;
  journal_->Append(kService, name, nullptr);
}

void AttributionInstance::Note(std::string_view note) {
  if (!journal_) return;
  journal_->AppendNote(kService, note, {{"api_key", maskedKey_}});
}

void AttributionInstance::Warn(std::string_view message) const {
  if (warn_) {
    warn_(message);
  } else {
    std::fprintf(stderr, "[warning] %.*s\n", static_cast<int>(message.size()), message.data());
  }
}

}  // namespace sdk::attribution
