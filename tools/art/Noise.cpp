/*
 * Turns a name into a 64-bit seed and a seed into repeatable numbers, in two ways. Rng is a
 * stream: each draw advances its state, so results depend on the order of calls. Noise hashes
 * lattice coordinates with a fixed seed, so a point gives the same value whatever was asked
 * before.
 */
#include "tools/art/Noise.h"

#include <cmath>

namespace art {

uint64_t hashName(std::string_view text) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t Rng::next() {  // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 24 bits, which a float holds exactly, so the result cannot round up to 1.
float Rng::uniform() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }

float Noise::lattice(int x, int y) const {
    uint64_t h = seed_ ^ (static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x9E3779B97F4A7C15ull) ^
                 (static_cast<uint64_t>(static_cast<uint32_t>(y)) * 0xC2B2AE3D27D4EB4Full);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<float>(h >> 40) / static_cast<float>(1ull << 24);
}

float Noise::value(float x, float y) const {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // Eases the weights so the slope is zero at cell borders, which hides the lattice lines.
    tx = tx * tx * (3.f - 2.f * tx);
    ty = ty * ty * (3.f - 2.f * ty);
    float a = lattice(ix, iy), b = lattice(ix + 1, iy);
    float c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Noise::fbm(float x, float y, int octaves) const {
    float sum = 0.f, amp = 0.5f, norm = 0.f;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * value(x, y);
        norm += amp;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f - 9.7f;
        amp *= 0.5f;
    }
    // octaves must be at least 1, or norm stays 0.
    return sum / norm;
}

float Noise::ridge(float x, float y, int octaves) const {
    float sum = 0.f, amp = 0.5f, norm = 0.f;
    for (int i = 0; i < octaves; ++i) {
        // Folds the noise so that 0.5 becomes 1; the fourth power then thins the ridge, taking 0.8
        // to 0.41.
        float v = 1.f - std::fabs(value(x, y) * 2.f - 1.f);
        sum += amp * v * v * v * v;
        norm += amp;
        x = x * 2.1f + 3.3f;
        y = y * 2.1f + 7.9f;
        amp *= 0.5f;
    }
    return sum / norm;
}

}  // namespace art
