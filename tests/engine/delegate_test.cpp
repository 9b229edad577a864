/*
 * Checks how callables are wrapped and compared, how an event keeps and calls its subscribers, and
 * how a connection owns a single subscription. Delegate equality carries much of this: removing
 * from an event finds the subscriber by equality, while a connection ends just the subscription it
 * made, even if an equal delegate is subscribed beside it. An invoke works on a snapshot, so
 * several tests change, disconnect or destroy things from inside a handler and then look at both
 * the running call and the next one. Tests that expect error lines put their own log router in
 * place and restore the previous one afterwards.
 */
#include "engine/delegate.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/event.hpp"
#include "engine/log.hpp"

namespace engine {
namespace {

class RecordingSink : public LogSink {
 public:
  void Write(const LogEntry& entry) override { entries.push_back(entry); }
  std::vector<LogEntry> entries;
};

// Routes log lines of the test into a recording sink.
class LogCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = LogRouter::Current();
    // The sink goes in before the router becomes current, so no line can reach the router
    // unrecorded.
    router_.AddSink(&sink_);
    LogRouter::SetCurrent(&router_);
  }
  // `router_` dies with the fixture, so leaving it current would give later log calls a dangling
  // pointer.
  void TearDown() override { LogRouter::SetCurrent(previous_); }

  int ErrorCount() const {
    int count = 0;
    for (const LogEntry& entry : sink_.entries) count += entry.level == LogLevel::Error ? 1 : 0;
    return count;
  }

  // Declared before `router_` so that it is destroyed after it: the router holds a pointer to this
  // sink.
  RecordingSink sink_;

 private:
  LogRouter router_;
  LogRouter* previous_ = nullptr;
};

struct Counter {
  int hits = 0;
  int total = 0;
  void Hit(int amount) {
    ++hits;
    total += amount;
  }
  // Has the same signature as Hit, so the equality test can differ in the method alone.
  void Other(int) {}
  int Peek(int amount) const { return total + amount; }
};

struct Base {
  int seen = 0;
  void Note(int value) { seen = value; }
};
// Being the first base and holding data, it pushes Base away from the start of Derived.
struct Padding {
  long pad = 0;
};
// Base sits at a non-zero offset, so the derived and the base pointer differ.
struct Derived : Padding, Base {};

int twice(int x) { return 2 * x; }
int thrice(int x) { return 3 * x; }
// Takes and returns long so that a delegate over int has to convert both ways.
long widened(long x) { return x + 1; }

using IntHandler = Delegate<void(int)>;

// Turns a binding that does not compile into a false value, so a static_assert can check that it
// is refused.
template <class T>
concept CanBindHit = requires(T* object) { IntHandler::Bind(object, &Counter::Hit); };

// ---------------------------------------------------------------- Delegate

TEST(DelegateTest, LambdaDelegateEqualsItsCopiesButNotASeparatelyMadeOne) {
  auto make = [] { return Delegate<int(int)>([](int x) { return x + 1; }); };
  const Delegate<int(int)> first = make();
  const Delegate<int(int)> copy = first;
  const Delegate<int(int)> second = make();  // same lambda expression, made again

  EXPECT_TRUE(first == copy);
  EXPECT_FALSE(first == second);
  EXPECT_EQ(copy(4), 5);
  // Equal behaviour is not enough: a function and a lambda with the same body remain different
  // delegates.
  EXPECT_FALSE(Delegate<int(int)>::From(twice) == Delegate<int(int)>::From([](int x) { return 2 * x; }));
}

TEST(DelegateTest, CopiesOfAMutableLambdaShareOneState) {
  Delegate<int()> counter([n = 0]() mutable { return ++n; });
  Delegate<int()> copy = counter;
  EXPECT_EQ(counter(), 1);
  // The copy carries on from the first call's count; had it copied the lambda's state, it would
  // answer 1.
  EXPECT_EQ(copy(), 2);
}

TEST(DelegateTest, MemberBindingsOfTheSameObjectAndMethodAreEqual) {
  Counter a;
  Counter b;
  const IntHandler bound = IntHandler::Bind(&a, &Counter::Hit);

  // A second Bind of the same object and method compares equal, which is what lets a handler be
  // removed from an event without keeping the original delegate.
  EXPECT_TRUE(bound == IntHandler::Bind(&a, &Counter::Hit));
  EXPECT_FALSE(bound == IntHandler::Bind(&b, &Counter::Hit));
  EXPECT_FALSE(bound == IntHandler::Bind(&a, &Counter::Other));

  bound(3);
  IntHandler::Bind(&a, &Counter::Hit)(4);
  EXPECT_EQ(a.hits, 2);
  EXPECT_EQ(a.total, 7);
  EXPECT_EQ(b.hits, 0);
}

TEST(DelegateTest, ConstMethodsBindToConstAndMutableObjects) {
  Counter counter;
  counter.total = 10;
  const Counter& view = counter;
  const auto from_const = Delegate<int(int)>::Bind(&view, &Counter::Peek);
  const auto from_mutable = Delegate<int(int)>::Bind(&counter, &Counter::Peek);
  EXPECT_EQ(from_const(5), 15);
  EXPECT_TRUE(from_const == from_mutable);
  static_assert(CanBindHit<Counter>);
  static_assert(!CanBindHit<const Counter>, "a const object offers no non-const method");
}

TEST(DelegateTest, BindingThroughADerivedPointerEqualsBindingThroughTheBase) {
  Derived object;
  // Both bindings have to end up with the address of the Base part; comparing the raw Derived
  // address would make them unequal.
  const IntHandler through_derived = IntHandler::Bind(&object, &Base::Note);
  const IntHandler through_base = IntHandler::Bind(static_cast<Base*>(&object), &Base::Note);
  EXPECT_TRUE(through_derived == through_base);
  through_derived(9);
  EXPECT_EQ(object.seen, 9);
}

TEST(DelegateTest, FreeFunctionDelegatesCompareByFunction) {
  const Delegate<int(int)> a(twice);
  const Delegate<int(int)> b(&twice);
  const Delegate<int(int)> c(thrice);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  EXPECT_EQ(c(2), 6);

  const Delegate<int(int)> converting(widened);  // parameter and result convert
  EXPECT_TRUE(converting == Delegate<int(int)>(&widened));
  EXPECT_EQ(converting(1), 2);
}

TEST_F(LogCapture, EmptyDelegatesAreEqualFalseAndLogWhenCalled) {
  const Delegate<int(int)> empty;
  const Delegate<int(int)> null_function(static_cast<int (*)(int)>(nullptr));
  // The braces matter: with parentheses this line would declare a function instead of a variable.
  const Delegate<int(int)> empty_function{std::function<int(int)>()};

  EXPECT_FALSE(empty);
  EXPECT_TRUE(empty == Delegate<int(int)>(nullptr));
  EXPECT_TRUE(empty == null_function);
  EXPECT_TRUE(empty == empty_function);
  EXPECT_FALSE(empty == Delegate<int(int)>(twice));
  // Testing and comparing empty delegates logs nothing; only the call below does, and it answers
  // with a zero result.
  EXPECT_EQ(ErrorCount(), 0);

  EXPECT_EQ(empty(7), 0);
  EXPECT_EQ(ErrorCount(), 1);
}

TEST_F(LogCapture, BindingANullObjectLogsAndGivesAnEmptyDelegate) {
  // The cast gives the null pointer a type, which Bind needs to match it with the method.
  const IntHandler bound = IntHandler::Bind(static_cast<Counter*>(nullptr), &Counter::Hit);
  EXPECT_FALSE(bound);
  EXPECT_EQ(ErrorCount(), 1);
}

// ---------------------------------------------------------------- Event

// Handlers that append their name to a shared log, so tests read the order of calls.
class EventTest : public ::testing::Test {
 protected:
  // Each call makes a new delegate, so two made with the same name are not equal. A test that
  // wants to remove one has to keep it in a variable.
  Delegate<void()> Named(std::string name) {
    return Delegate<void()>([this, name] { calls.push_back(name); });
  }
  // Clears the record first, so the result holds the calls of this one invoke.
  std::vector<std::string> Raise() {
    calls.clear();
    event.Invoke();
    return calls;
  }

  Event<void()> event;
  std::vector<std::string> calls;
};

using Names = std::vector<std::string>;

TEST_F(EventTest, InvokeCallsSubscribersInSubscriptionOrderAndNothingWhenEmpty) {
  EXPECT_EQ(Raise(), Names{});
  event += Named("a");
  event.Add(Named("b"));
  event += Named("c");
  EXPECT_EQ(Raise(), (Names{"a", "b", "c"}));
  EXPECT_EQ(event.Count(), 3u);

  Event<void(int, const std::string&)> with_args;
  std::string seen;
  with_args += [&seen](int n, const std::string& s) { seen += std::to_string(n) + s; };
  with_args += [&seen](int n, const std::string& s) { seen += s + std::to_string(n); };
  with_args(1, "x");
  // The first handler appends "1x" and the second "x1", which shows both the order and that each
  // gets the same arguments.
  EXPECT_EQ(seen, "1xx1");
}

TEST(EventMembers, RemoveThenAddLeavesTheHandlerSubscribedExactlyOnce) {
  Event<void(int)> event;
  Counter counter;
  for (int i = 0; i < 3; ++i) {
    // In the first round there is nothing to remove, and that has to pass without effect.
    event -= IntHandler::Bind(&counter, &Counter::Hit);
    event += IntHandler::Bind(&counter, &Counter::Hit);
  }
  EXPECT_EQ(event.Count(), 1u);
  event.Invoke(5);
  EXPECT_EQ(counter.hits, 1);
  EXPECT_EQ(counter.total, 5);

  event -= IntHandler::Bind(&counter, &Counter::Hit);
  EXPECT_EQ(event.Count(), 0u);
}

TEST_F(EventTest, RemoveTakesOutOnlyTheLastAddedOccurrence) {
  const Delegate<void()> a = Named("a");
  event += a;
  event += Named("b");
  event += a;
  event -= a;
  // From a, b, a the last one goes; removing the first instead would leave b, a.
  EXPECT_EQ(Raise(), (Names{"a", "b"}));

  event -= Named("a");  // equal name, different delegate: not subscribed
  EXPECT_EQ(event.Count(), 2u);
  event -= a;
  event -= a;  // no longer present
  EXPECT_EQ(Raise(), Names{"b"});
}

TEST_F(EventTest, SubscribersChangedDuringInvokeTakeEffectAtTheNextInvoke) {
  const Delegate<void()> second = Named("second");
  const Delegate<void()> third = Named("third");
  bool changed = false;
  event += [&] {
    calls.push_back("first");
    // Keeps the second invoke from subscribing `third` again.
    if (changed) return;
    changed = true;
    event -= second;
    event += third;
  };
  event += second;

  // `second` is removed and `third` added while this invoke runs, yet it still calls the list it
  // started with.
  EXPECT_EQ(Raise(), (Names{"first", "second"}));
  EXPECT_EQ(Raise(), (Names{"first", "third"}));
}

TEST(EventLifetime, AHandlerMayDestroyTheEventItIsCalledFrom) {
  auto event = std::make_unique<Event<void()>>();
  int later_calls = 0;
  *event += [&event] { event.reset(); };
  *event += [&later_calls] { ++later_calls; };  // still in the snapshot of the running invoke

  // The first handler deletes the event during this call, so the rest of the invoke cannot rely on
  // the event's own members.
  event->Invoke();
  EXPECT_EQ(event, nullptr);
  EXPECT_EQ(later_calls, 1);
}

TEST_F(EventTest, ClearRemovesEverySubscriberAndEndsConnections) {
  event += Named("a");
  ScopedConnection connection = event.Connect(Named("b"));
  event.Clear();
  EXPECT_EQ(event.Count(), 0u);
  EXPECT_FALSE(connection.IsConnected());
  EXPECT_EQ(Raise(), Names{});

  event += Named("c");  // usable after clearing
  EXPECT_EQ(Raise(), Names{"c"});
}

TEST_F(EventTest, EmptyHandlersAreIgnored) {
  event += Delegate<void()>();
  ScopedConnection connection = event.Connect(nullptr);
  EXPECT_EQ(event.Count(), 0u);
  EXPECT_FALSE(connection.IsConnected());
}

TEST_F(EventTest, AddReturnsNothingSoASubscriptionNeverHangsOnAReturnValue) {
  // The operand of decltype is not evaluated, so this line subscribes nothing.
  static_assert(std::is_void_v<decltype(event.Add(Delegate<void()>()))>);
  event.Add(Named("kept"));
  EXPECT_EQ(Raise(), Names{"kept"});
}

TEST_F(EventTest, MovedEventKeepsItsSubscribersAndConnections) {
  event += Named("a");
  ScopedConnection connection = event.Connect(Named("b"));
  Event<void()> moved = std::move(event);
  EXPECT_EQ(moved.Count(), 2u);
  EXPECT_TRUE(connection.IsConnected());
  connection.Disconnect();
  // Clears and invokes by hand because Raise would call the fixture's `event`, which has been
  // moved from.
  calls.clear();
  moved.Invoke();
  EXPECT_EQ(calls, Names{"a"});
  static_assert(!std::is_copy_constructible_v<Event<void()>>);
}

// ---------------------------------------------------------------- ScopedConnection

TEST_F(EventTest, ConnectionEndsItsOwnSubscriptionWhenDestroyed) {
  const Delegate<void()> a = Named("a");
  event += a;
  {
    ScopedConnection connection = event.Connect(a);  // equal delegate, separate subscription
    EXPECT_TRUE(connection.IsConnected());
    EXPECT_EQ(Raise(), (Names{"a", "a"}));
  }
  // The plain subscription made with Add stays, though its delegate is equal.
  EXPECT_EQ(Raise(), Names{"a"});
}

TEST_F(EventTest, MovingAConnectionTransfersItAndReassigningEndsTheOldOne) {
  ScopedConnection first = event.Connect(Named("a"));
  ScopedConnection moved = std::move(first);
  EXPECT_FALSE(first.IsConnected());
  EXPECT_TRUE(moved.IsConnected());

  // The assignment first ends the subscription of "a" that `moved` held, so only "b" is left.
  moved = event.Connect(Named("b"));
  EXPECT_EQ(Raise(), Names{"b"});

  std::vector<ScopedConnection> members;
  members.push_back(std::move(moved));
  // Destroying the stored connection ends its subscription, as it would for an object that keeps
  // its connections in a vector.
  members.clear();
  EXPECT_EQ(Raise(), Names{});
}

TEST_F(EventTest, DisconnectIsHarmlessOnceTheSubscriptionIsGone) {
  const Delegate<void()> a = Named("a");
  ScopedConnection connection = event.Connect(a);
  event -= a;
  event += a;  // a new subscription of the same delegate is not the connection's
  // The connection's own subscription went with the removal above, so neither call may touch the
  // newer one of the same delegate.
  connection.Disconnect();
  connection.Disconnect();
  EXPECT_EQ(Raise(), Names{"a"});
}

TEST_F(EventTest, ReleasedConnectionLeavesTheSubscriptionInPlace) {
  {
    ScopedConnection connection = event.Connect(Named("kept"));
    connection.Release();
    EXPECT_FALSE(connection.IsConnected());
  }
  EXPECT_EQ(Raise(), Names{"kept"});
}

TEST(EventLifetime, ConnectionOutlivingItsEventIsHarmless) {
  // Declared outside the block so that it outlives the event; the disconnect at the end and its
  // own destructor then run with no event left.
  ScopedConnection connection;
  {
    Event<void(int)> event;
    connection = event.Connect([](int) {});
    EXPECT_TRUE(connection.IsConnected());
  }
  EXPECT_FALSE(connection.IsConnected());
  connection.Disconnect();
}

TEST(EventLifetime, ConnectionDestroyedInsideAHandlerDoesNotDisturbTheRunningInvoke) {
  Event<void()> event;
  int later_calls = 0;
  auto connection = std::make_unique<ScopedConnection>();
  // Subscribed first, so it runs ahead of the handler it disconnects. On the second invoke the
  // pointer is already null and the reset does nothing.
  event += [&connection] { connection.reset(); };
  *connection = event.Connect([&later_calls] { ++later_calls; });

  event.Invoke();
  EXPECT_EQ(later_calls, 1);  // in the snapshot
  event.Invoke();
  EXPECT_EQ(later_calls, 1);  // disconnected for the next invoke
  EXPECT_EQ(event.Count(), 1u);
}

}  // namespace
}  // namespace engine
