// The rankings, the purchases ledger and the gift codes of the store.
#include "server/Storage.h"

namespace srv {

// Reads the roles table itself, so saves made earlier in the open turn already count. Equal values
// are ordered by the lower id.
std::vector<RankEntry> Storage::rankTop(RankList list, int limit) {
  Statement s(db_, list == kKillList
                                ? "SELECT id, name, state, kills FROM roles ORDER BY kills DESC, id LIMIT ?"
                                : "SELECT id, name, state, life_time FROM roles ORDER BY life_time DESC, id LIMIT ?");
  s.bind(1, limit);
  std::vector<RankEntry> out;
  while (s.step()) {
    RankEntry e;
    e.roleId = s.columnInt(0);
    e.name = s.columnText(1);
    // Reduces the stored state to two values: 1 stays 1, anything else, such as 0 or 2, becomes
    // -1.
    e.state = s.columnInt(2) == 1 ? 1 : -1;
    e.value = static_cast<uint32_t>(s.columnInt(3));
    out.push_back(std::move(e));
  }
  return out;
}

// Answered from the ranks held in memory, which createRole and saveRole update along with the
// table, so no query runs here.
int Storage::rankPlace(RankList list, int64_t roleId, uint32_t value) { return ranks_.place(list, roleId, value); }

// A purchase made exactly at `since` counts.
int Storage::purchasesSince(int64_t roleId, int64_t since) {
  Statement s(db_, "SELECT COUNT(*) FROM purchases WHERE role_id = ? AND at >= ?");
  s.bind(1, static_cast<long long>(roleId)).bind(2, static_cast<long long>(since));
  return s.step() ? static_cast<int>(s.columnInt(0)) : 0;
}

void Storage::addPurchase(int64_t roleId, std::string_view product, uint32_t gold, int64_t now) {
  Statement s(db_, "INSERT INTO purchases (role_id, product, gold, at) VALUES (?, ?, ?, ?)");
  s.bind(1, static_cast<long long>(roleId)).bind(2, product).bind(3, static_cast<long long>(gold));
  s.bind(4, static_cast<long long>(now)).run();
}

// By role, the lookup matches the table's primary key; by account, it also finds a code that
// another role of the same account redeemed.
bool Storage::giftRedeemed(const Role& role, std::string_view code, bool byRole) {
  Statement s(db_, byRole ? "SELECT 1 FROM gift_redeemed WHERE role_id = ? AND code = ?"
                          : "SELECT 1 FROM gift_redeemed WHERE account_id = ? AND code = ?");
  s.bind(1, static_cast<long long>(byRole ? role.id : role.accountId)).bind(2, code);
  return s.step();
}

// The primary key allows one row per role and code, so a repeat for the same role throws from
// run(); ask giftRedeemed first.
void Storage::addGiftRedeemed(const Role& role, std::string_view code, int64_t now) {
  Statement s(db_, "INSERT INTO gift_redeemed (role_id, code, at, account_id) VALUES (?, ?, ?, ?)");
  s.bind(1, static_cast<long long>(role.id)).bind(2, code).bind(3, static_cast<long long>(now));
  s.bind(4, static_cast<long long>(role.accountId)).run();
}

}  // namespace srv
