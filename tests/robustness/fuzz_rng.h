// Deterministic pseudo-random numbers and the case counts of the generators.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

namespace robustness {

// SplitMix64: the same sequence from the same seed on every build and platform, unlike
// the distributions of the standard library.
class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed) {}
    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, bound), bound > 0.
    size_t Below(size_t bound) { return static_cast<size_t>(Next() % bound); }
    // Uniform in [low, high].
    size_t Between(size_t low, size_t high) { return low + Below(high - low + 1); }
    bool Chance(unsigned percent) { return Below(100) < percent; }
    template <typename T, size_t N>
    const T& Pick(const T (&items)[N]) { return items[Below(N)]; }

private:
    uint64_t m_state;
};

// Seed of case `index` of a run that starts from `seed`: cases are independent, so any one
// of them can be replayed alone from the two numbers a failure prints.
inline uint64_t CaseSeed(uint64_t seed, uint64_t index) {
    Rng rng(seed * 0x100000001B3ull + index);
    return rng.Next();
}

// The bounded run of the test suite uses the defaults; scripts/robustness.sh raises them
// through the environment (TAMSEL_FUZZ_SCALE multiplies every case count, TAMSEL_FUZZ_SEED
// picks another seed range).
inline uint64_t EnvNumber(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    return std::strtoull(text, nullptr, 10);
}
inline uint64_t FuzzSeed() { return EnvNumber("TAMSEL_FUZZ_SEED", 1); }
inline uint64_t FuzzCases(uint64_t bounded) { return bounded * EnvNumber("TAMSEL_FUZZ_SCALE", 1); }

}  // namespace robustness
