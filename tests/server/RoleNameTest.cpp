// Role names: NFKC, refusal of what hides or reorders text, uniqueness on the
// confusable skeleton; the packaged random names all pass unchanged.
#include <sqlite3.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "data/NameRandData.h"
#include "engine/FileAccess.h"
#include "engine/Services.h"
#include "server/Storage.h"
#include "server/Text.h"

namespace srv {
namespace {

// Each case runs on its own row, and a null `out` means the name must be refused rather than
// changed.
TEST(RoleNameTest, NamesAreNormalisedOrRefused) {
  struct Case {
    const char* what;
    // Where the letter after a hex escape is itself a hex digit, the literal is split, as in
    // "\xAE" "ecilA"; joined up, the e would be read as part of the escape.
    const char* in;
    const char* out;  // null: refused
  } cases[] = {
      {"plain", "Alice", "Alice"},
      {"chinese", "李逍遥", "李逍遥"},
      {"inner space", "Old Wang", "Old Wang"},
      {"full-width letters", "\xEF\xBC\xA1lice", "Alice"},
      {"ligature", "\xEF\xAC\x81nn", "finn"},
      {"composed accent", "Jose\xCC\x81", "Jos\xC3\xA9"},
      {"zero-width space", "Al\xE2\x80\x8B" "ice", nullptr},
      {"zero-width joiner", "Al\xE2\x80\x8D" "ice", nullptr},
      {"right-to-left override", "\xE2\x80\xAE" "ecilA", nullptr},
      {"left-to-right mark", "Alice\xE2\x80\x8E", nullptr},
      {"first strong isolate", "\xE2\x81\xA8" "Alice", nullptr},
      {"byte order mark", "\xEF\xBB\xBF" "Alice", nullptr},
      {"soft hyphen", "Al\xC2\xAD" "ice", nullptr},
      {"hangul filler", "\xE3\x85\xA4", nullptr},
      {"variation selector", "Alice\xEF\xB8\x8F", nullptr},
      {"leading space", " Alice", nullptr},
      {"trailing space", "Alice ", nullptr},
      {"two spaces", "Old  Wang", nullptr},
      {"ideographic space at the end", "Alice\xE3\x80\x80", nullptr},
      {"no-break space inside", "Old\xC2\xA0Wang", "Old Wang"},
      {"tab", "Old\tWang", nullptr},
      {"private use", "Alice\xEE\x80\x80", nullptr},
      {"not utf-8", "Al\xFFice", nullptr},
      {"empty", "", nullptr},
      {"longer than the field once expanded", "\xEF\xB7\xBA" /* one ligature, 33 bytes in NFKC */, nullptr},
      {"shorter once normalised", "\xE3\x8E\x8F", "kg"},
  };
  for (const auto& k : cases) {
    // The limit of 31 counts bytes after normalisation: the one ligature is 3 bytes going in and
    // 33 coming out, so it is refused although the input would fit.
    const auto got = NormalizeRoleName(k.in, 31);
    if (k.out) {
      // Must be an ASSERT, because the next line dereferences the result.
      ASSERT_TRUE(got) << k.what;
      EXPECT_EQ(*got, k.out) << k.what;
    } else {
      EXPECT_FALSE(got) << k.what << ": " << got.value_or("");
    }
  }
}

TEST(RoleNameTest, LookAlikesShareASkeletonAndOthersDoNot) {
  const std::string alice = NameSkeleton("Alice");
  // A refused name has an empty skeleton, so without this check the comparisons below could pass
  // as empty against empty.
  EXPECT_FALSE(alice.empty());
  for (const char* same : {"\xEF\xBC\xA1lice", "Alic\xD0\xB5" /* Cyrillic e */, "AIice" /* capital i */,
                           "A1ice"})
    EXPECT_EQ(NameSkeleton(same), alice) << same;
  for (const char* other : {"Alicia", "Bob", "李逍遥"}) EXPECT_NE(NameSkeleton(other), alice) << other;
  // The byte FF never occurs in UTF-8, and such input gives the empty skeleton instead of a
  // partial one.
  EXPECT_EQ(NameSkeleton("Al\xFFice"), "");
}

TEST(RoleNameTest, EveryPackagedRandomNamePassesUnchanged) {
  eng::Services::setFiles(std::make_shared<eng::DiskFileAccess>(std::vector<std::filesystem::path>{LW_TEST_ASSET_DIR}));
  auto names = std::make_unique<NameRandData>();
  ASSERT_TRUE(names->Build());
  // With a count of zero the loops below would check nothing and still pass.
  ASSERT_GT(names->m_nNameXCount, 0);
  ASSERT_GT(names->m_nNameMCount, 0);
  // The screen joins a surname and a given name: every surname with a few
  // given names, every given name with a few surnames.
  auto check = [](const std::string& full) {
    // The same limit of 31 bytes as in the table above, here applied to the joined name.
    const auto got = NormalizeRoleName(full, 31);
    // This ASSERT returns only from the lambda, so the loops go on and report each failing name.
    ASSERT_TRUE(got) << full;
    EXPECT_EQ(*got, full);
  };
  // With X surnames and M given names, the two loops make 3X + 3M checks instead of X times M.
  for (int x = 0; x < names->m_nNameXCount; ++x)
    for (int m = 0; m < 3; ++m) check(std::string(names->m_NameX[x].m_szName) + names->m_NameM[m].m_szName);
  for (int m = 0; m < names->m_nNameMCount; ++m)
    for (int x = 0; x < 3; ++x) check(std::string(names->m_NameX[x].m_szName) + names->m_NameM[m].m_szName);
}

class RoleNameStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test name and process id together keep tests that run at the same time in separate folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("lw-names-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(getpid()));
    // Process ids are reused, so a folder left by a run that died may still hold an old database.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "server.db").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Makes a fresh account for each role and advances the caller's counter, so a refusal comes from
  // the role's name and not from an account used twice. Returns what createRole gives: a positive
  // id, or -1 for a taken name.
  static int64_t AddRole(Storage& store, const char* name, int64_t& nextAccount) {
    const int64_t account = store.createAccount("acct" + std::to_string(nextAccount++), "x", 1);
    Role r;
    r.accountId = account;
    r.name = name;
    return store.createRole(r, 1);
  }

  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(RoleNameStore, ALookAlikeOfATakenNameIsTaken) {
  Storage store(path_, "normal");
  int64_t next = 1;
  store.beginTurn();
  ASSERT_GT(AddRole(store, "Alice", next), 0);
  EXPECT_TRUE(store.roleNameTaken("Alice"));
  EXPECT_TRUE(store.roleNameTaken("Alic\xD0\xB5"));
  // The second letter is a capital i, so the bytes differ from the stored name and only the
  // skeleton matches.
  EXPECT_EQ(AddRole(store, "AIice", next), -1);
  EXPECT_GT(AddRole(store, "Alicia", next), 0);
  store.commitTurn();
}

TEST_F(RoleNameStore, UpgradeGivesExistingRolesTheirKey) {
  {
    // The inner scope destroys this Storage before the file is opened directly and its tables are
    // altered.
    Storage store(path_, "normal");
    int64_t next = 1;
    store.beginTurn();
    ASSERT_GT(AddRole(store, "Alice", next), 0);
    store.commitTurn();
  }
  // Back to the version before the key existed (and what later versions added).
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  // The order matters: SQLite refuses to drop a column that an index still uses, so each index
  // goes first. Setting user_version to 2 makes the next open treat the file as an old one.
  ASSERT_EQ(sqlite3_exec(db,
                         "DROP INDEX roles_by_name_key; ALTER TABLE roles DROP COLUMN name_key; "
                         "DROP INDEX gift_redeemed_by_account; ALTER TABLE gift_redeemed DROP COLUMN account_id; "
                         "DROP TABLE bans; DROP TABLE admin_ledger; DROP TABLE gift_codes; DROP TABLE announcements; "
                         "PRAGMA user_version = 2;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  Storage store(path_, "normal");
  EXPECT_EQ(store.schemaVersion(), Storage::kSchemaVersion);
  // The row was written before its key was dropped, so a full-width spelling can match only if the
  // upgrade computed the key again from the stored name.
  EXPECT_TRUE(store.roleNameTaken("\xEF\xBC\xA1lice"));
  EXPECT_FALSE(store.roleNameTaken("Bob"));
}

}  // namespace
}  // namespace srv
