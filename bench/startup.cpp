// Start-up of the game program: headless to its first frame (a script that
// only quits) against `lastwords --help` (the same program and libraries,
// nothing started), side by side, the two alternating. Goal: within 2x.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs the program with `args` (output to /dev/null); seconds it took.
double RunOnce(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&files);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_Startup(benchmark::State& state) {
  namespace fs = std::filesystem;
  const std::string program = std::string(LW_BENCH_BINARY_DIR) + "/lastwords";
  const fs::path dir = fs::temp_directory_path() / ("lw-startup-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "quit.txt") << "quit\n";
  const std::vector<std::string> help = {program, "--help"};
  const std::vector<std::string> headless = {program, "--headless", "--data-dir", (dir / "data").string(), "--script",
                                             (dir / "quit.txt").string()};
  double helpS = 0, startS = 0;
  int runs = 0;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i, ++runs) {
      helpS += RunOnce(help);
      startS += RunOnce(headless);
    }
  }
  fs::remove_all(dir);
  state.counters["help_ms"] = helpS * 1000 / runs;
  state.counters["headless_start_ms"] = startS * 1000 / runs;
  state.counters["ratio_to_help"] = startS / helpS;
  std::printf("startup: lastwords --help %.1f ms, headless to the first frame %.1f ms, ratio %.2f (goal <= 2)\n",
              helpS * 1000 / runs, startS * 1000 / runs, startS / helpS);
}

}  // namespace

BENCHMARK(BM_Startup)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
