// --help as a user meets it: the built binary prints the usage on standard
// output and exits 0 (bad options are in ServerRobustnessTest).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <filesystem>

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

TEST(ServerCommandLine, AdminSubcommandReachesTheServerOfItsDatabase) {
  const Outcome noDb = RunServer("admin stats");
  EXPECT_EQ(noDb.status, 2);
  EXPECT_NE(noDb.out.find("admin needs --db FILE"), std::string::npos) << noDb.out;
  EXPECT_EQ(RunServer("admin --db /tmp/lw-no-such-folder/x.db").status, 2);  // no command
  const Outcome away = RunServer("admin --db /tmp/lw-no-such-folder/x.db stats");
  EXPECT_EQ(away.status, 1);
  EXPECT_NE(away.out.find("cannot reach the server"), std::string::npos) << away.out;
  EXPECT_EQ(RunServer("--port 0 --db /tmp/x.db --metrics-port 70000").status, 2);

  lwtest::ServerProcess server;
  ASSERT_TRUE(server.Start());
  const Outcome stats = RunServer("admin --db " + server.DbPath() + " stats");
  EXPECT_EQ(stats.status, 0);
  EXPECT_EQ(stats.out.rfind("uptime_s\t", 0), 0u) << stats.out;
  const Outcome refused = RunServer("admin --db " + server.DbPath() + " kick Nobody");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out.rfind("lastwords-server admin: no role 'Nobody'", 0), 0u) << refused.out;
  // A relative backup file is named from the admin's folder, not the server's.
  const Outcome backup = RunServer("admin --db " + server.DbPath() + " backup copy.db");
  EXPECT_EQ(backup.status, 0) << backup.out;
  EXPECT_TRUE(std::filesystem::exists("copy.db"));
  std::filesystem::remove("copy.db");
}

}  // namespace
