// The real random generator with every call written into the fake's log, so that tests compare
// the order of re-seeds and draws of two drawings.
#pragma once
#include <cstdint>
#include <cstdio>

#include "runtime/random.h"
#include "tests/fake/fake_platform.h"

namespace fake {

class LoggedRandom final : public plat::RandomSource {
 public:
  LoggedRandom() = default;
  explicit LoggedRandom(std::uint64_t seed) : random_(seed) {}
  void Reseed(float seed) override {
    char b[32];
    std::snprintf(b, sizeof b, "reseed %.9g", seed);
    S().log.push_back(b);
    random_.Reseed(seed);
  }
  // A re-seed that the log does not show: a test's own set-up, not the drawing's.
  void ReseedUnlogged(float seed) { random_.Reseed(seed); }
  float Next() override {
    const float v = random_.Next();
    char b[32];
    std::snprintf(b, sizeof b, "next %.9g", v);
    S().log.push_back(b);
    return v;
  }

 private:
  plat::MixingRandom random_;
};

}  // namespace fake
