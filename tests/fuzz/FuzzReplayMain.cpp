// Runs a fuzz target without libFuzzer: every file of the seed folders given on
// the command line, then a fixed number of pseudo-random inputs (seeded, so a
// failure repeats), grown from the seeds by byte flips, cuts and splices.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Seeds a target makes itself, such as one per message of the catalogue;
// targets without them leave it undefined.
std::vector<std::vector<uint8_t>> FuzzBuiltInSeeds() __attribute__((weak));

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes Mutate(const Bytes& seed, std::mt19937& rng) {
  Bytes out = seed;
  const int edits = 1 + static_cast<int>(rng() % 8);
  for (int i = 0; i < edits; ++i) {
    switch (rng() % 4) {
      case 0:
        if (!out.empty()) out[rng() % out.size()] = static_cast<uint8_t>(rng());
        break;
      case 1:
        out.push_back(static_cast<uint8_t>(rng()));
        break;
      case 2:
        if (!out.empty()) out.resize(rng() % out.size());
        break;
      default: {
        const size_t n = rng() % 64;
        for (size_t k = 0; k < n; ++k) out.push_back(static_cast<uint8_t>(rng()));
      }
    }
  }
  return out;
}

}  // namespace

// With --write-seeds DIR: writes the target's own seeds into DIR (as a corpus
// for a libFuzzer build) and runs nothing.
int WriteSeeds(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  int n = 0;
  if (FuzzBuiltInSeeds)
    for (const auto& seed : FuzzBuiltInSeeds()) {
      std::ofstream out(dir / ("catalogue_" + std::to_string(n++)), std::ios::binary);
      out.write(reinterpret_cast<const char*>(seed.data()),
                static_cast<std::streamsize>(seed.size()));
    }
  std::printf("wrote %d seeds\n", n);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-seeds") return WriteSeeds(argv[2]);
  std::vector<Bytes> seeds{Bytes{}};
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(argv[i], ec)) {
      if (entry.is_regular_file()) seeds.push_back(ReadFile(entry.path()));
    }
  }
  if (FuzzBuiltInSeeds)
    for (auto& seed : FuzzBuiltInSeeds()) seeds.push_back(std::move(seed));
  for (const auto& seed : seeds) LLVMFuzzerTestOneInput(seed.data(), seed.size());

  std::mt19937 rng(12345);
  constexpr int kRounds = 20000;
  for (int i = 0; i < kRounds; ++i) {
    const Bytes input = Mutate(seeds[rng() % seeds.size()], rng);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("replayed %zu seeds and %d mutations\n", seeds.size(), kRounds);
  return 0;
}
