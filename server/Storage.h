#pragma once
// The server's SQLite store: accounts, roles, bags. Every write runs inside
// the transaction of the current loop turn (begin/commit), so a turn's answers
// are sent only after what they report is on disk; each request gets its own
// savepoint so a failed request undoes only itself.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/RankIndex.h"
#include "server/Ranking.h"
#include "server/RoleRecord.h"
#include "server/Sql.h"

namespace srv {

// A trap lying in an area until someone walks into it.
struct TrapRow {
  int64_t id = -1;
  int mapId = 0;
  int itemId = -1;
  int damage = 0;
  int64_t setterRoleId = -1;
  std::string setterName;
};

// One line of the attack log: a death by a player or a monster.
struct AttackLogRow {
  int64_t id = -1;
  uint32_t atHhmmss = 0;  // local time of the fight
  int mapId = 0;
  std::string attacker, weapon, attacked;  // weapon "" when none
  int colour = 0;                          // the killer's weapon grade
  int streak = 1;                          // the killer's kills since its last death
};

struct AccountRow {
  int64_t id = -1;
  std::string passHash;  // empty for a device account
};

class Storage {
 public:
  static constexpr int kSchemaVersion = 5;

  // Opens or creates the database, switches to WAL and creates or upgrades
  // the schema. `synchronous` is "full" or "normal".
  Storage(const std::string& path, const std::string& synchronous);
  ~Storage();

  int schemaVersion();
  // For the operator's tables (AdminStore), which share the turn's transaction.
  Database& database() { return db_; }
  // The per-database salt for device identifiers (made once, random).
  const std::array<uint8_t, 32>& deviceSalt() const { return deviceSalt_; }

  void beginTurn();
  // Throws SqlError when the COMMIT fails; the turn is rolled back then.
  void commitTurn();
  // Rows changed since the database was opened: a request that moves it has
  // a share in the turn's commit.
  int64_t changes();
  // Test hook: while `fault` returns true, a turn's COMMIT fails as a full
  // disk would make it (rolled back, SqlError thrown). Set before the loop runs.
  void setCommitFault(std::function<bool()> fault) { commitFault_ = std::move(fault); }
  bool inTurn() const { return inTurn_; }
  void beginRequest();
  void endRequest(bool ok);
  // Rewrites one row: a write for the turn to commit (the load baseline).
  void touch();

  // -1 when the name is taken.
  int64_t createAccount(std::string_view name, const std::string& passHash, int64_t now);
  std::optional<AccountRow> findAccountByName(std::string_view name);
  std::optional<int64_t> findDeviceAccount(std::span<const uint8_t> deviceHash);
  // Finds the device's account, creating it on first use.
  int64_t deviceAccount(std::span<const uint8_t> deviceHash, int64_t now);

  // -1 when the name, or one that reads alike (same NameSkeleton), is taken,
  // or when the account has a role.
  int64_t createRole(Role& role, int64_t now);
  std::optional<Role> loadRoleOfAccount(int64_t accountId);
  // The name or one that reads alike is taken.
  bool roleNameTaken(std::string_view name);
  // Writes the role's attributes (not the bag).
  void saveRole(const Role& role);
  void saveBagSlot(int64_t roleId, const BagSlot& slot);
  void saveEquip(int64_t roleId, const EquipRecord& rec);

  // Traps (TrapStore.cpp): the new trap's id; the oldest trap of an area
  // not set by `notSetBy`; removal once walked into.
  int64_t addTrap(const TrapRow& trap, int64_t now);
  std::optional<TrapRow> oldestTrap(int mapId, int64_t notSetBy);
  void deleteTrap(int64_t id);

  // Rankings and commerce (SocialStore.cpp): the first `limit` roles of a
  // list as stored; a role's 1-based place for a value; the ledger of gold
  // bought for money; gift codes redeemed (by the role, or by any role of
  // its account), each row keeping both.
  std::vector<RankEntry> rankTop(RankList list, int limit);
  int rankPlace(RankList list, int64_t roleId, uint32_t value);
  // Gold packages granted to the role at `since` (unix seconds) or later.
  int purchasesSince(int64_t roleId, int64_t since);
  void addPurchase(int64_t roleId, std::string_view product, uint32_t gold, int64_t now);
  bool giftRedeemed(const Role& role, std::string_view code, bool byRole);
  void addGiftRedeemed(const Role& role, std::string_view code, int64_t now);

  // Combat (CombatStore.cpp). The new line's id.
  int64_t addAttackLog(const AttackLogRow& row, int64_t now);
  // The newest `max` lines with an id of `from` or more, oldest first.
  std::vector<AttackLogRow> attackLogFrom(int64_t from, int max);
  // Death for good: a grave row, then the role, its bag and equipment go;
  // the account and the name are free again.
  void buryRole(const Role& role, int64_t now);

 private:
  void migrate();
  void prepare();

  Database db_;
  RankIndex ranks_;  // the places of the roles table's kills and life_time
  std::array<uint8_t, 32> deviceSalt_{};
  bool inTurn_ = false;
  std::function<bool()> commitFault_;
  struct Statements;
  std::unique_ptr<Statements> st_;
};

}  // namespace srv
