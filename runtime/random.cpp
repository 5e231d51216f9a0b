/*
 * Both calls advance one 64-bit state; Next returns a scrambled copy of it and leaves the state
 * itself unscrambled.
 */
#include "runtime/random.h"

#include <cstring>

namespace plat {
namespace {

std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

void MixingRandom::Reseed(float seed) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &seed, sizeof bits);
  // The extra bit above the seed's 32 keeps the factor nonzero, even for seed 0.
  state_ = Mix(state_ + 0x9E3779B97F4A7C15ULL * (static_cast<std::uint64_t>(bits) | 0x100000000ULL));
}

float MixingRandom::Next() {
  state_ += 0x9E3779B97F4A7C15ULL;
  const std::uint64_t z = Mix(state_);
  // The top 24 bits give at most 16777215 / 16777216, below 1.
  return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

}  // namespace plat
