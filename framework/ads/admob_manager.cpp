#include "framework/ads/admob_manager.hpp"

#include <utility>

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "framework/core/main_loop_mailbox.hpp"
#include "sdk/gma/mobile_ads.hpp"

namespace Pylon {

// One rewarded ad with the listeners the SDK calls on its thread. `live` (guarded by the facade's
// raising lock) goes false before the ad is destroyed, so a replaced ad's late answers, such as a
// load that completes after the next request, raise nothing.
struct AdmobManager::State::Slot final : gma::FullScreenContentListener, gma::UserEarnedRewardListener {
  std::weak_ptr<State> state;
  std::unique_ptr<gma::RewardedAd> ad;
  std::string sender;
  bool live = true;

  template <class Fn>
  void Raise(Fn raise) {
    std::shared_ptr<State> s = state.lock();
    if (!s) return;
    std::lock_guard lock(s->raising);
    if (!live) return;
    raise(*s);
  }

  void OnAdShowedFullScreenContent() override {
    Raise([](State& s) { s.OnRewardedVideoShownEvent.Invoke("AdShowedFullScreenContent"); });
  }
  void OnAdFailedToShowFullScreenContent(const gma::AdError& error) override {
    Raise([this, &error](State& s) { s.OnRewardedVideoFailedToPlayEvent.Invoke(sender, error.ToString()); });
  }
  void OnAdDismissedFullScreenContent() override {
    Raise([this](State& s) { s.OnRewardedVideoClosedEvent.Invoke(sender); });
  }
  void OnUserEarnedReward(const gma::AdReward&) override {
    // The reward's type and amount do not matter: earning it is the reward.
    Raise([this](State& s) { s.OnRewardedVideoReceivedRewardEvent.Invoke(sender); });
  }
};

namespace {

struct Holder {
  std::shared_ptr<AdmobManager::State> state = std::make_shared<AdmobManager::State>();
};

// Writes `line` into the World's log on its main loop (the SDK's thread has no World).
void LogOnMainLoop(const std::shared_ptr<MainLoopMailbox>& mailbox, engine::LogLevel level, std::string line) {
  if (!mailbox) return;
  mailbox->Post([level, line = std::move(line)] { engine::Log::Write(level, line); });
}

std::shared_ptr<AdmobManager::State> CurrentShared() { return engine::World::Require().Statics<Holder>().state; }

// Ends the current ad: no more notifications from it, then the SDK object goes.
void DestroySlot(AdmobManager::State& s) {
  std::shared_ptr<AdmobManager::State::Slot> slot = std::move(s.slot);
  if (!slot) return;
  {
    std::lock_guard lock(s.raising);
    slot->live = false;
  }
  // Outside the raising lock: destroying the ad waits for a listener call in flight, which may be
  // waiting for that lock.
  slot->ad.reset();
}

}  // namespace

AdmobManager::State& AdmobManager::Current() { return *CurrentShared(); }

void AdmobManager::Subscribe(const std::function<void(State&)>& change) {
  State& s = Current();
  std::lock_guard lock(s.raising);
  change(s);
}

void AdmobManager::Configure(std::shared_ptr<sdk::Executor> executor, const gma::NetworkSettings& settings) {
  State& s = Current();
  s.executor = std::move(executor);
  s.networkSettings = settings;
}

void AdmobManager::init() {
  State& s = Current();
  MainLoopMailbox::Reopen(s.mailbox, "ads");
  gma::SetIOSAppPauseOnBackground(true);
  if (!s.executor) {
    engine::Log::Error("AdmobManager: no executor for the ads SDK; rewarded videos will not load");
  } else {
    gma::Future<gma::AdapterInitializationStatus> started = gma::Initialize(*s.executor, s.networkSettings);
    std::shared_ptr<MainLoopMailbox> mailbox = s.mailbox;
    started.OnCompletion([mailbox](const gma::Future<gma::AdapterInitializationStatus>& done) {
      const gma::AdapterInitializationStatus* status = done.result();
      if (!status) return;
      gma::AdapterInitializationStatus copy = *status;
      mailbox->Post([copy] {
        for (const auto& [name, adapter] : copy.adapters) {
          engine::Log::Info("Adapter: " + name + (adapter.state() == 0 ? " not ready." : " is initialized."));
        }
        gma::applovin::Initialize();
      });
    });
  }
  // Announced without waiting for the SDK: the first load request goes out during start-up.
  std::lock_guard lock(s.raising);
  s.AdMobInitialized.Invoke("true");
}

void AdmobManager::GrantConsent() {
  gma::applovin::SetUserConsent(true);
  gma::adcolony::SetGdprRequired(true);
  gma::adcolony::SetGdprConsentString("1");
  gma::third_network::SetGdprConsentMetadata(true);
}

void AdmobManager::RevokeConsent() {
  gma::applovin::SetUserConsent(false);
  gma::adcolony::SetGdprRequired(false);
  gma::adcolony::SetGdprConsentString("0");
  gma::third_network::SetGdprConsentMetadata(false);
}

gma::AdRequest AdmobManager::CreateAdRequest() { return gma::AdRequest{}; }

void AdmobManager::CreateAndLoadRewardedAd() {
  std::shared_ptr<State> shared = CurrentShared();
  State& s = *shared;
  DestroySlot(s);

  auto slot = std::make_shared<State::Slot>();
  slot->state = shared;
  slot->ad = std::make_unique<gma::RewardedAd>();
  slot->sender = "RewardedAd(" + s.RvAdunit + ")";
  slot->ad->SetFullScreenContentListener(slot.get());
  s.slot = slot;
  slot->ad->Initialize(nullptr);

  std::weak_ptr<State::Slot> weak = slot;
  std::shared_ptr<MainLoopMailbox> mailbox = s.mailbox;
  gma::Future<gma::AdResult> loading = slot->ad->LoadAd(s.RvAdunit, CreateAdRequest());
  loading.OnCompletion([weak, mailbox](const gma::Future<gma::AdResult>& done) {
    std::shared_ptr<State::Slot> loaded = weak.lock();
    const gma::AdResult* result = done.result();
    if (!loaded || !result) return;
    if (result->IsSuccessful()) {
      loaded->Raise([&](State& st) { st.OnRewardedVideoLoadedEvent.Invoke(result->responseInfo); });
      return;
    }
    const std::string error = result->error.ToString();
    LogOnMainLoop(mailbox, engine::LogLevel::Info, "Load error string: " + error);
    LogOnMainLoop(mailbox, engine::LogLevel::Info, "Response info: " + result->responseInfo);
    loaded->Raise([&](State& st) { st.OnRewardedVideoFailedEvent.Invoke(loaded->sender, error); });
  });
}

bool AdmobManager::isRewardedReady() {
  const State& s = Current();
  return s.slot && s.slot->ad && s.slot->ad->IsLoaded();
}

void AdmobManager::ShowRewardedAd() {
  State& s = Current();
  if (isRewardedReady()) {
    s.slot->ad->Show(s.slot.get());
    return;
  }
  CreateAndLoadRewardedAd();
}

void AdmobManager::Shutdown() {
  State& s = Current();
  DestroySlot(s);
  MainLoopMailbox::Close(s.mailbox);
  // The SDK keeps a reference to the executor this facade started it on; it stops with the facade.
  if (s.executor) {
    if (std::shared_ptr<gma::SimulatedNetwork> network = gma::Network(); network && &network->executor() == s.executor.get()) {
      gma::Terminate();
    }
  }
}

}  // namespace Pylon
