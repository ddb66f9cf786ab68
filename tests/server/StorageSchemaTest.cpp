// The store's schema: a version-1 file is upgraded in place and keeps what
// it held; the new role columns round-trip.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "server/Storage.h"

namespace srv {
namespace {

namespace fs = std::filesystem;

// Each test gets its own directory and puts a database file at path_, either from SQL text run
// through plain sqlite3 or by a Storage that is then closed. Opening a Storage on that path is the
// step under test: it brings an older file up to kSchemaVersion, or throws if the file is newer.
// The assertions then read through Storage, so they see what the file holds after that opening.
// LoadSql therefore has to run before the Storage that is to see its changes.
class StorageSchema : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("lw-schema-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The directory name can repeat between runs, and a leftover server.db would be opened in
    // place of a new file.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "server.db").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes a database from an SQL text, as the sqlite3 shell would.
  void LoadSql(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The message is copied before sqlite3_free releases it. The assertion waits until the handle
    // is closed, since a failing ASSERT returns at once and would leave the file open.
    const std::string why = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
  }

  static std::string Fixture(const char* name) {
    std::ifstream in(std::string(LW_TEST_FIXTURE_DIR) + "/server/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(StorageSchema, VersionOneFileIsUpgradedAndKeepsItsRole) {
  LoadSql(Fixture("schema_v1.sql"));
  Storage store(path_, "full");
  EXPECT_EQ(store.schemaVersion(), Storage::kSchemaVersion);
  EXPECT_EQ(store.deviceSalt()[31], 0x1f);

  auto role = store.loadRoleOfAccount(1);
  ASSERT_TRUE(role);
  EXPECT_EQ(role->name, "老玩家");
  EXPECT_EQ(role->gold, 345u);
  EXPECT_EQ(role->mapId, 12);
  EXPECT_EQ(role->worn[0], 0);
  ASSERT_EQ(role->bag.size(), 2u);
  EXPECT_EQ(role->bag[1].itemId, 2001);
  EXPECT_EQ(role->bag[1].count, 3);
  ASSERT_EQ(role->equips.size(), 1u);
  EXPECT_EQ(role->equips[0].add[0].value, 4);
  // The new columns start as "alive, never reset".
  EXPECT_EQ(role->deadType, -1);
  EXPECT_EQ(role->deadBy, "");
  EXPECT_EQ(role->killStreak, 0);
  EXPECT_EQ(role->goldDay, 0);
  EXPECT_TRUE(store.roleNameTaken("老玩家"));
}

TEST_F(StorageSchema, DeathRecordAndCountersRoundTrip) {
  int64_t roleId = -1;
  {
    Storage store(path_, "full");
    store.beginTurn();
    const int64_t account = store.createAccount("someone", "hash", 1);
    Role r;
    r.accountId = account;
    r.name = "路人";
    roleId = store.createRole(r, 1);
    ASSERT_GE(roleId, 0);
    // saveRole gets this same struct, so it must first carry the id that createRole returned.
    r.id = roleId;
    r.deadType = 3;
    r.deadDate = 20261225;
    r.deadTime = 235959;
    r.deadBy = "猎手";
    r.killStreak = 4;
    // One less than deadDate, so swapping the two columns would fail the test.
    r.goldDay = 20261224;
    store.saveRole(r);
    store.commitTurn();
  }
  // The first store went out of scope above, so these values come from the file and not from its
  // memory.
  Storage reopened(path_, "full");
  EXPECT_EQ(reopened.schemaVersion(), Storage::kSchemaVersion);
  auto back = reopened.loadRoleOfAccount(1);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->deadType, 3);
  EXPECT_EQ(back->deadDate, 20261225u);
  EXPECT_EQ(back->deadTime, 235959u);
  EXPECT_EQ(back->deadBy, "猎手");
  EXPECT_EQ(back->killStreak, 4);
  EXPECT_EQ(back->goldDay, 20261224);
}

// A version-3 file: its gift redemptions learn their role's account, so a
// code redeemed once per account stays used for the account's next role.
TEST_F(StorageSchema, VersionThreeGiftRedemptionsKeepTheirAccount) {
  Role r;
  {
    Storage store(path_, "full");
    store.beginTurn();
    r.accountId = store.createAccount("giver", "hash", 1);
    r.name = "礼物";
    r.id = store.createRole(r, 1);
    ASSERT_GE(r.id, 0);
    store.commitTurn();
  }
  // Turns the current file back into version 3. The index goes first because SQLite won't drop an
  // indexed column. The two redemptions are inserted without an account, and role 999 has no role
  // row.
  LoadSql("DROP INDEX gift_redeemed_by_account; ALTER TABLE gift_redeemed DROP COLUMN account_id;"
          "DROP TABLE bans; DROP TABLE admin_ledger; DROP TABLE gift_codes; DROP TABLE announcements;"
          "INSERT INTO gift_redeemed (role_id, code, at) VALUES (" +
          std::to_string(r.id) + ", 'KEPT', 1), (999, 'GONE', 1); PRAGMA user_version = 3;");
  Storage store(path_, "full");
  EXPECT_EQ(store.schemaVersion(), Storage::kSchemaVersion);
  Role next = r;
  next.id = r.id + 1;  // the account's next role
  // With false the lookup goes by account, with true by role id: the next role shares only the
  // account, so it gets true, then false.
  EXPECT_TRUE(store.giftRedeemed(next, "KEPT", false));
  EXPECT_FALSE(store.giftRedeemed(next, "KEPT", true));
  EXPECT_TRUE(store.giftRedeemed(r, "KEPT", true));
  Role stranger;
  stranger.id = 999;
  stranger.accountId = 77;
  EXPECT_TRUE(store.giftRedeemed(stranger, "GONE", true));
  EXPECT_FALSE(store.giftRedeemed(stranger, "GONE", false)) << "a buried role's account is not known";
}

TEST_F(StorageSchema, NewerFileIsRefused) {
  // The version number alone, one above the supported one, must cause the refusal; the file has no
  // tables.
  LoadSql("PRAGMA user_version = " + std::to_string(Storage::kSchemaVersion + 1) + ";");
  EXPECT_THROW(Storage(path_, "full"), SqlError);
}

}  // namespace
}  // namespace srv
