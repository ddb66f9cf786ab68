#pragma once
// Deterministic randomness: every frame seeds its own generator from its name,
// so a frame looks the same on every build and machine.

#include <cstdint>
#include <string_view>

namespace art {

uint64_t hashName(std::string_view text);

class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t next();
    float uniform();  // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool chance(float p) { return uniform() < p; }

private:
    uint64_t state_;
};

// Value noise on an integer lattice, smooth-interpolated; results in [0, 1].
class Noise {
public:
    explicit Noise(uint64_t seed) : seed_(seed) {}
    float value(float x, float y) const;
    float fbm(float x, float y, int octaves = 4) const;
    // Thin bright ridges (1 at the ridge), for cracks and scratches.
    float ridge(float x, float y, int octaves = 3) const;

private:
    float lattice(int x, int y) const;
    uint64_t seed_;
};

}  // namespace art
