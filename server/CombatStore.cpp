// The store's part of the combat rules: the attack log and the graveyard.
// Rare requests; their statements still come from the cache, prepared once.
#include "server/Storage.h"

namespace srv {

// Returns the id the database gave the new line and ignores row.id. That id is what attackLogFrom
// compares with the caller's cursor.
int64_t Storage::addAttackLog(const AttackLogRow& row, int64_t now) {
  Statement s(db_,
              "INSERT INTO attack_log (at_hhmmss, map_id, attacker, weapon, attacked, colour, streak, created_at) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  s.bind(1, row.atHhmmss).bind(2, row.mapId).bind(3, row.attacker).bind(4, row.weapon).bind(5, row.attacked);
  s.bind(6, row.colour).bind(7, row.streak).bind(8, static_cast<long long>(now)).run();
  return db_.lastInsertId();
}

std::vector<AttackLogRow> Storage::attackLogFrom(int64_t from, int max) {
  // The inner query picks the newest lines and the outer one puts them back in ascending order.
  // With ids 1 to 120, from 1 and max 50, it returns 71 to 120. onAttackList takes its next cursor
  // from the last row, so the ascending order must stay.
  Statement s(db_,
              "SELECT id, at_hhmmss, map_id, attacker, weapon, attacked, colour, streak FROM "
              "(SELECT * FROM attack_log WHERE id >= ? ORDER BY id DESC LIMIT ?) ORDER BY id");
  s.bind(1, static_cast<long long>(from)).bind(2, max);
  std::vector<AttackLogRow> rows;
  while (s.step()) {
    AttackLogRow r;
    r.id = s.columnInt(0);
    r.atHhmmss = static_cast<uint32_t>(s.columnInt(1));
    r.mapId = static_cast<int>(s.columnInt(2));
    r.attacker = s.columnText(3);
    r.weapon = s.columnText(4);
    r.attacked = s.columnText(5);
    r.colour = static_cast<int>(s.columnInt(6));
    r.streak = static_cast<int>(s.columnInt(7));
    rows.push_back(std::move(r));
  }
  return rows;
}

// Copies what the grave keeps before deleting the role's rows. `role` is read to the end, so the
// caller must hold it until this returns, as onDeadForever does.
void Storage::buryRole(const Role& role, int64_t now) {
  Statement grave(db_,
                  "INSERT INTO graves (account_id, name, kills, life_time, lv, died_at) VALUES (?, ?, ?, ?, ?, ?)");
  grave.bind(1, static_cast<long long>(role.accountId)).bind(2, role.name).bind(3, role.kills);
  grave.bind(4, role.lifeTime).bind(5, role.lv).bind(6, static_cast<long long>(now)).run();
  for (const char* sql : {"DELETE FROM bag_items WHERE role_id = ?", "DELETE FROM equipment WHERE role_id = ?",
                          "DELETE FROM roles WHERE id = ?"}) {
    Statement del(db_, sql);
    del.bind(1, static_cast<long long>(role.id)).run();
  }
  // The deletes above touch only tables, so the role's entry in ranks_ is dropped separately.
  ranks_.erase(role.id);
}

}  // namespace srv
