// An online backup taken while players buy gold: the copy passes
// integrity_check, holds every purchase answered before the backup was
// asked for, and serves again once put in the database's place.
#include <atomic>
#include <filesystem>
#include <thread>

#include "server/Sql.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/game/AdminClient.h"

namespace lwtest {
namespace {

// Client threads buy gold without pause while the admin backup command copies the live database,
// and the copy is then checked against counts the clients kept themselves. A counter goes up only
// after a purchase is answered with success, so the counters read just before the backup are a
// lower bound for the rows in the copy. Later purchases may or may not be in it. Once the copy has
// replaced the stopped server's database, the first role's gold must agree with the purchases in
// the copy.
constexpr int kPlayers = 4;

class BackupTest : public ServerTest {
 protected:
  // The limits are far above what the load can reach, since one refused purchase would end that
  // player's thread.
  std::string Config() const override { return "buy_gold_per_minute = 1000000\nbuy_gold_per_day = 1000000\n"; }
};

TEST_F(BackupTest, CopyUnderLoadHoldsEveryAnsweredPurchaseAndRestores) {
  std::vector<std::unique_ptr<GameClient>> players;
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(Connect());
    ASSERT_GT(players.back()->Play("p" + std::to_string(i), "secret1", "P" + std::to_string(i)), 0);
  }
  std::array<std::atomic<int>, kPlayers> answered{};
  std::atomic<bool> stop{false};
  std::vector<std::thread> load;
  for (int i = 0; i < kPlayers; ++i)
    load.emplace_back([&, i] {
      while (!stop) {
        if (!players[static_cast<size_t>(i)]->Send(OneText(MSG_CTOS_Buy_Gold, "wpay.gold120"))) return;
        auto got = players[static_cast<size_t>(i)]->Until(MSG_STOC_Buy_Gold_Result);
        if (!got || got->back().firstInt() != 1) return;
        ++answered[static_cast<size_t>(i)];
      }
    });
  // Some purchases first, then the backup while they go on.
  for (int i = 0; i < 2000 && answered[0] < 20; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_GE(answered[0], 20) << "the load runs";
  std::array<int, kPlayers> before{};
  // This has to be read before the backup is asked for; read later, it could count purchases the
  // copy need not hold.
  for (int i = 0; i < kPlayers; ++i) before[static_cast<size_t>(i)] = answered[static_cast<size_t>(i)];
  const std::string copy = server_->Dir() + "/copy.db";
  const AdminAnswer backup = Admin(server_->DbPath(), {"backup", copy});
  const int afterBackup = answered[0];
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  stop = true;
  for (auto& t : load) t.join();
  ASSERT_TRUE(backup.ok) << backup.text;
  EXPECT_GT(answered[0], afterBackup) << "the load went on while the copy was made";
  EXPECT_FALSE(std::filesystem::exists(copy + ".part"));

  std::array<long long, kPlayers> inCopy{};
  {
    // The inner scope closes the copy before the file is used again for the restore.
    srv::Database db(copy);
    srv::Statement check(db.handle(), "PRAGMA integrity_check");
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.columnText(0), "ok");
    for (int i = 0; i < kPlayers; ++i) {
      srv::Statement n(db.handle(), "SELECT count(*) FROM purchases JOIN roles ON roles.id = role_id WHERE name = ?");
      n.bind(1, "P" + std::to_string(i));
      ASSERT_TRUE(n.step());
      inCopy[static_cast<size_t>(i)] = n.columnInt(0);
      EXPECT_GE(inCopy[static_cast<size_t>(i)], before[static_cast<size_t>(i)]) << "player " << i;
    }
  }
  EXPECT_FALSE(Admin(server_->DbPath(), {"backup", copy}).ok);  // never over an existing file

  // Restore: stop, put the copy in the database's place, start.
  players.clear();
  server_->Stop();
  // These belong to the old database; SQLite could otherwise apply the old log to the file put in
  // its place.
  std::filesystem::remove(server_->DbPath() + "-wal");
  std::filesystem::remove(server_->DbPath() + "-shm");
  std::filesystem::copy_file(copy, server_->DbPath(), std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(server_->Start());
  // 100 gold at the start and 120 for each purchase: 25 purchases in the copy make 3100.
  EXPECT_EQ(DbInt(server_->DbPath(), "SELECT gold FROM roles WHERE name = 'P0'"), 100 + 120 * inCopy[0]);
  EXPECT_TRUE(Rejoin("p0", "secret1"));
}

}  // namespace
}  // namespace lwtest
