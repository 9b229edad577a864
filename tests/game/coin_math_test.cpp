// Coin arithmetic: prices, credits and spending worked out in 64 bits and held to what the
// preference store can keep.
#include "game/progression/coin_math.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// Taken from int's own limits, so the rows below land exactly on the edges where results are held.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// A price is base + step × count: 50 + 50 × 3 gives 200. With a count of 50000000 the sum is
// 2500000050, past the int maximum, so the maximum is expected; 50 − 50 × 3 is −100 and becomes 0.
TEST(CoinMath, PricesStayBetweenZeroAndTheHighestStoredValue) {
  struct Case {
    int base, step, count, price;
  };
  const Case cases[] = {
      {50, 50, 0, 50},         {50, 50, 3, 200},        {50, 50, 50000000, kMax}, {50, kMax, kMax, kMax},
      {50, -50, 3, 0},         {kMax, 1, 1, kMax},      {0, 0, kMax, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.base) + " + " + std::to_string(c.step) + " x " + std::to_string(c.count));
    EXPECT_EQ(CoinMath::Price(c.base, c.step, c.count), c.price);
  }
}

TEST(CoinMath, CreditsAndSpendingSaturate) {
  struct Case {
    int balance;
    int64_t credit;
    int after;
  };
  // kMax plus the largest int64_t overflows even 64 bits, so a plain widened sum isn't enough for
  // that row. The int64_t{5} makes its product 64-bit; as int, 10000000000 would overflow before
  // reaching Credit.
  const Case credits[] = {{40, 360, 400},   {kMax - 10, 600, kMax}, {kMax, std::numeric_limits<int64_t>::max(), kMax},
                          {kMin, -1, kMin}, {10, -20, -10},         {0, int64_t{5} * 2000000000, kMax}};
  for (const Case& c : credits) {
    SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.credit));
    EXPECT_EQ(CoinMath::Credit(c.balance, c.credit), c.after);
  }
  // Here the credit field holds the amount spent. Overspending stops at 0, and a negative amount
  // leaves the balance at 5 instead of adding 1000.
  const Case spends[] = {{310, 300, 10}, {100, 300, 0}, {kMax, kMax, 0}, {5, -1000, 5}, {0, kMax, 0}};
  for (const Case& c : spends) {
    SCOPED_TRACE(std::to_string(c.balance) + " - " + std::to_string(c.credit));
    EXPECT_EQ(CoinMath::Spend(c.balance, c.credit), c.after);
  }
}

// An equal balance is enough. NaN compares false with everything, so a check written as !(price >
// balance) would wrongly accept it.
TEST(CoinMath, AffordabilityComparesExactlyNearTheTop) {
  struct Case {
    float price;
    int balance;
    bool affordable;
  };
  // A saturated price reads back as 2^31 in single precision, which a float compare with the
  // highest balance (also 2^31 there) calls affordable.
  const Case cases[] = {{50, 50, true},
                        {50, 49, false},
                        {static_cast<float>(kMax), kMax, false},
                        {0, 0, true},
                        {std::numeric_limits<float>::quiet_NaN(), kMax, false},
                        {std::numeric_limits<float>::infinity(), kMax, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.price) + " with " + std::to_string(c.balance));
    EXPECT_EQ(CoinMath::Affordable(c.price, c.balance), c.affordable);
  }
}

}  // namespace
