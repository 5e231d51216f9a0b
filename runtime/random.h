// The uniform random generator of the forms runtime.
#pragma once
#include <cstdint>

namespace plat {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Mixes the seed into the current state: the numbers after a re-seed depend on the seed and on
  // everything before it, so re-seeding twice with the same number never restarts a sequence.
  virtual void Reseed(float seed) = 0;
  // A uniform number r with 0 <= r < 1.
  virtual float Next() = 0;
};

// splitmix64 steps; 24-bit results so that every value is exact in single precision.
class MixingRandom final : public RandomSource {
 public:
  explicit MixingRandom(std::uint64_t state = 0x2545F4914F6CDD1DULL) : state_(state) {}
  void Reseed(float seed) override;
  float Next() override;

 private:
  std::uint64_t state_;
};

}  // namespace plat
