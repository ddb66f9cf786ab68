// --help as a user meets it: the built binary prints the usage on standard
// output and exits 0 (bad options are in ServerRobustnessTest).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/game/ServerProcess.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

// Runs the server with `args`, standard output and error together (the
// arguments are fixed texts of this file).
Outcome RunServer(const std::string& args) {
  Outcome r;
  FILE* p = popen((lwtest::ServerBinary() + " " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(ServerCommandLine, HelpPrintsTheUsageAndExitsZero) {
  for (const char* args : {"--help", "-h", "--port 1 --help"}) {
    const Outcome r = RunServer(args);
    EXPECT_EQ(r.status, 0) << args;
    EXPECT_EQ(r.out.rfind("usage: lastwords-server --port N --db FILE", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--config FILE"), std::string::npos) << r.out;
  }
}

}  // namespace
