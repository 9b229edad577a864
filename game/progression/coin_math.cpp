#include "game/progression/coin_math.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t kMin = std::numeric_limits<int>::min();
constexpr int64_t kMax = std::numeric_limits<int>::max();

}  // namespace

int CoinMath::Saturate(int64_t value) { return static_cast<int>(std::clamp(value, kMin, kMax)); }

int CoinMath::Price(int base, int step, int count) {
  // Each factor fits 32 bits, so the product fits 63 and the sum cannot wrap.
  const int64_t price = static_cast<int64_t>(base) + static_cast<int64_t>(step) * static_cast<int64_t>(count);
  return static_cast<int>(std::clamp<int64_t>(price, 0, kMax));
}

int CoinMath::Credit(int balance, int64_t credit) {
  // A credit past ±2^62 is clamped first so the sum itself stays in range.
  const int64_t bounded = std::clamp<int64_t>(credit, -(int64_t{1} << 62), int64_t{1} << 62);
  return Saturate(static_cast<int64_t>(balance) + bounded);
}

int CoinMath::Spend(int balance, int64_t price) {
  const int64_t bounded = std::clamp<int64_t>(price, 0, int64_t{1} << 62);
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(balance) - bounded, 0, kMax));
}

bool CoinMath::Affordable(float price, int balance) {
  if (std::isnan(price)) return false;
  // Prices are whole; a float at or above 2^63 is out of reach of any balance.
  if (price >= 9.2e18f) return false;
  if (price <= 0.0f) return true;
  return static_cast<int64_t>(std::ceil(price)) <= static_cast<int64_t>(balance);
}
