// A role's place in the kill and survival lists, kept in memory by the store:
// it agrees with counting the roles table, follows creations, saves and
// burials, forgets what a rolled-back request or turn changed, and is read
// back from the table when the store opens again.
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "server/Storage.h"

namespace srv {
namespace {

namespace fs = std::filesystem;

// These tests compare the places the store reports from memory with places counted by plain SQL
// over the same database file. AddRole fills the table, a test then changes, buries or rolls back
// roles, and ExpectPlacesAsCounted checks both lists for each remaining role. The counting uses a
// connection of its own that sees only committed rows, so the comparison belongs after a commit or
// a failed turn, never in the middle of one. The roles vector is the test's own picture and has to
// be kept in step by hand.
class RankIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("lw-rank-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers of an earlier run would add roles to the count, so the directory is emptied first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "server.db").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Gives each role an account of its own, named after it, and returns the role with the id that
  // createRole assigned. Call it inside an open turn or request.
  Role AddRole(Storage& store, const std::string& name, uint32_t kills, uint32_t lifeTime) {
    Role r;
    r.accountId = store.createAccount("acct-" + name, "x", 1);
    r.name = name;
    r.kills = kills;
    r.lifeTime = lifeTime;
    EXPECT_GT(store.createRole(r, 1), 0) << name;
    return r;
  }

  // The place as the committed table counts it: higher values first, then older roles.
  int CountedPlace(RankList list, int64_t roleId, uint32_t value) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const std::string col = list == kKillList ? "kills" : "life_time";
    // The place is one more than the roles with a higher value plus those with the same value and
    // a smaller id. With kills 3, 7, 3, 0, 0, 5, Ash has two above him and is third; Cedar also
    // has Ash before him and is fourth.
    const std::string sql = "SELECT (SELECT COUNT(*) FROM roles WHERE " + col + " > ?1) + (SELECT COUNT(*) FROM roles WHERE " +
                            col + " = ?1 AND id < ?2)";
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK);
    sqlite3_bind_int64(s, 1, value);
    sqlite3_bind_int64(s, 2, roleId);
    const int place = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) + 1 : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return place;
  }

  // The value asked about need not be the one the role has stored. Fixed values are tried besides
  // its own, to reach ties, gaps and both ends of the lists.
  void ExpectPlacesAsCounted(Storage& store, const std::vector<Role>& roles) {
    for (const Role& r : roles)
      for (RankList list : {kKillList, kLifeList})
        for (uint32_t value : {0u, 1u, 3u, 5u, 7200u, 90000u, list == kKillList ? r.kills : r.lifeTime})
          EXPECT_EQ(store.rankPlace(list, r.id, value), CountedPlace(list, r.id, value))
              << r.name << " list " << list << " value " << value;
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(RankIndexTest, PlacesAgreeWithTheTableThroughChangesAndReopening) {
  std::vector<Role> roles;
  {
    Storage store(path_, "normal");
    store.beginTurn();
    for (const auto& [name, kills, life] : {std::tuple{"Ash", 3u, 7200u}, {"Birch", 7u, 100u}, {"Cedar", 3u, 90000u},
                                            {"Dune", 0u, 7200u}, {"Elm", 0u, 0u}, {"Fir", 5u, 0u}})
      roles.push_back(AddRole(store, name, kills, life));
    store.commitTurn();
    EXPECT_EQ(store.rankPlace(kKillList, roles[0].id, 3), 3) << "behind Birch and Fir, ahead of Cedar on the same kills";
    EXPECT_EQ(store.rankPlace(kLifeList, roles[2].id, 90000), 1);
    ExpectPlacesAsCounted(store, roles);

    store.beginTurn();
    roles[4].kills = 9;  // Elm leads now
    store.saveRole(roles[4]);
    store.buryRole(roles[1], 2);  // Birch is gone
    // After this erase the indexes shift: Elm, changed as roles[4], is roles[3] below.
    roles.erase(roles.begin() + 1);
    store.commitTurn();
    EXPECT_EQ(store.rankPlace(kKillList, roles[3].id, 9), 1);
    EXPECT_EQ(store.rankPlace(kKillList, roles[0].id, 3), 3) << "behind Elm and Fir";
    ExpectPlacesAsCounted(store, roles);
  }
  // The first store was closed at the end of the block, so this one can know the places only from
  // the table.
  Storage reopened(path_, "normal");
  ExpectPlacesAsCounted(reopened, roles);
}

TEST_F(RankIndexTest, RolledBackRequestsAndTurnsLeaveNoTrace) {
  Storage store(path_, "normal");
  store.beginTurn();
  std::vector<Role> roles{AddRole(store, "Gum", 4, 10), AddRole(store, "Hazel", 2, 20)};
  store.commitTurn();

  store.beginRequest();
  // The change is made on a copy, so roles[1] still describes the role once the request is rolled
  // back.
  Role changed = roles[1];
  changed.kills = 50;
  store.saveRole(changed);
  AddRole(store, "Ivy", 60, 60);
  store.buryRole(roles[0], 2);
  // Places follow a request's own changes before they are committed: Ivy has 60, Hazel 50, and Gum
  // is already buried.
  EXPECT_EQ(store.rankPlace(kKillList, roles[1].id, 50), 2) << "inside the request: behind Ivy";
  // False undoes the save, the creation and the burial together. The next request runs in the same
  // turn and is kept, so a rollback must not reach beyond its own request.
  store.endRequest(false);
  store.beginRequest();
  Role kept = roles[0];
  kept.lifeTime = 30;
  store.saveRole(kept);
  store.endRequest(true);
  store.commitTurn();
  roles[0] = kept;
  // Gum is back with 4 kills and Ivy is gone, so Hazel with 2 is second.
  EXPECT_EQ(store.rankPlace(kKillList, roles[1].id, 2), 2);
  EXPECT_EQ(store.rankPlace(kLifeList, roles[0].id, 30), 1);
  ExpectPlacesAsCounted(store, roles);

  // Makes the commit fail although the request itself ended well, so the places have to go back
  // for the whole turn.
  store.setCommitFault([] { return true; });
  store.beginRequest();
  changed = roles[1];
  changed.lifeTime = 99;
  store.saveRole(changed);
  store.endRequest(true);
  EXPECT_THROW(store.commitTurn(), SqlError);
  EXPECT_EQ(store.rankPlace(kLifeList, roles[1].id, 20), 2) << "the failed turn's save is undone";
  ExpectPlacesAsCounted(store, roles);
}

}  // namespace
}  // namespace srv
