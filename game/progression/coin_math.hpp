// CoinMath: the arithmetic of coins and prices. Prices, credits and the coin sums are worked out in
// 64 bits and saturate where they are stored: the preference store keeps 32-bit integers, and a
// remote price step or a reward × multiplier large enough to wrap would turn a price negative (an
// upgrade that pays the buyer) or a balance into debt. UpgradeManager prices and pays with it; the
// match's payouts credit the defeat reward with it.
#pragma once

#include <cstdint>

class CoinMath {
 public:
  CoinMath() = delete;

  // value held to the range a stored integer has.
  static int Saturate(int64_t value);
  // base + step × count, held to 0 up to the highest stored integer.
  static int Price(int base, int step, int count);
  // balance + credit, held to the range a stored integer has (a full balance stays full).
  static int Credit(int balance, int64_t credit);
  // balance - price, never below 0.
  static int Spend(int balance, int64_t price);
  // Whether balance covers price, compared exactly (a float compare rounds both near 2^31).
  static bool Affordable(float price, int balance);
};
