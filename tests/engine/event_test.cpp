// Owned events: only the owner named in Event<Sig, Owner> raises or clears it, everyone else gets
// the Sink half (subscribe, unsubscribe, connect, count), and an event without an owner keeps its
// public raise. The subscription behaviour itself is covered with the Event tests next to the
// Delegate ones.
#include "engine/event.hpp"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {
namespace {

// A value that announces its changes; only it may raise `changed`.
class Setting {
 public:
  Event<void(int), Setting> changed;
  // What a subscriber is handed when the event itself stays hidden.
  Sink<void(int)>& Changed() { return changed; }

  void Set(int value) {
    value_ = value;
    changed.Invoke(value_);
  }
  void Announce() const { changed(value_); }
  void Forget() { changed.Clear(); }

 private:
  int value_ = 0;
};

template <class E>
concept CanInvoke = requires(const E& e) { e.Invoke(1); };
template <class E>
concept CanCall = requires(const E& e) { e(1); };
template <class E>
concept CanClear = requires(E& e) { e.Clear(); };
template <class E>
concept CanSubscribe = requires(E& e, Delegate<void(int)> d) {
  e.Add(d);
  e += d;
  e.Remove(d);
  e -= d;
  { e.Connect(d) } -> std::same_as<ScopedConnection>;
  { e.Count() } -> std::same_as<std::size_t>;
};

using Owned = Event<void(int), Setting>;
using Open = Event<void(int)>;
using IntSink = Sink<void(int)>;

static_assert(!CanInvoke<Owned> && !CanCall<Owned> && !CanClear<Owned>, "only the owner raises or clears");
static_assert(CanSubscribe<Owned> && std::is_convertible_v<Owned&, IntSink&>, "anyone subscribes");
static_assert(CanInvoke<Open> && CanCall<Open> && CanClear<Open> && CanSubscribe<Open>,
              "without an owner the event is raised by anyone, as before");
static_assert(std::is_same_v<Open, Event<void(int), void>>);
static_assert(!CanInvoke<IntSink> && !CanClear<IntSink> && CanSubscribe<IntSink>);
// A subscriber holding the sink cannot copy or move the subscriber list out of its event.
static_assert(!std::is_copy_constructible_v<IntSink> && !std::is_move_constructible_v<IntSink> &&
              !std::is_move_assignable_v<IntSink>);
static_assert(std::is_move_constructible_v<Owned> && !std::is_copy_constructible_v<Owned>);

TEST(OwnedEvent, SubscribersThroughTheSinkHearWhatTheOwnerRaises) {
  Setting setting;
  std::vector<std::string> heard;
  IntSink& sink = setting.Changed();
  const Delegate<void(int)> logger([&](int v) { heard.push_back("log " + std::to_string(v)); });
  sink += logger;
  ScopedConnection connection = sink.Connect([&](int v) { heard.push_back("ui " + std::to_string(v)); });
  EXPECT_EQ(sink.Count(), 2u);

  setting.Set(3);
  sink -= logger;
  setting.Announce();
  connection.Disconnect();
  setting.Set(4);
  EXPECT_EQ(heard, (std::vector<std::string>{"log 3", "ui 3", "ui 3"}));
  EXPECT_EQ(sink.Count(), 0u);
}

TEST(OwnedEvent, OwnerClearsAndTheEventMovesWithItsSubscribers) {
  Setting setting;
  int calls = 0;
  ScopedConnection connection = setting.changed.Connect([&](int) { ++calls; });
  Setting moved;
  moved.changed = std::move(setting.changed);
  moved.Set(1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(connection.IsConnected()) << "the connection follows the moved event";

  moved.Forget();
  moved.Set(2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(connection.IsConnected());
}

}  // namespace
}  // namespace engine
