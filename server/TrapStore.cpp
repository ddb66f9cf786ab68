// The traps table of the store.
#include "server/Storage.h"

namespace srv {

// The database gives the id, so trap.id is ignored; the bind numbers follow the order of the
// question marks.
int64_t Storage::addTrap(const TrapRow& trap, int64_t now) {
  Statement s(db_,
              "INSERT INTO traps (map_id, item_id, damage, setter_role_id, setter_name, created_at) "
              "VALUES (?, ?, ?, ?, ?, ?)");
  s.bind(1, trap.mapId).bind(2, trap.itemId).bind(3, trap.damage).bind(4, static_cast<long long>(trap.setterRoleId));
  s.bind(5, std::string_view(trap.setterName)).bind(6, static_cast<long long>(now));
  s.run();
  return db_.lastInsertId();
}

// Ids stand for age here: the lowest one wins. The row stays in the table, so the caller must pass
// its id to deleteTrap or another role can meet the same trap.
std::optional<TrapRow> Storage::oldestTrap(int mapId, int64_t notSetBy) {
  Statement s(db_,
              "SELECT id, item_id, damage, setter_role_id, setter_name FROM traps "
              "WHERE map_id = ? AND setter_role_id <> ? ORDER BY id LIMIT 1");
  s.bind(1, mapId).bind(2, static_cast<long long>(notSetBy));
  if (!s.step()) return std::nullopt;
  TrapRow t;
  // Columns count from 0, while binds count from 1.
  t.id = s.columnInt(0);
  t.mapId = mapId;
  t.itemId = static_cast<int>(s.columnInt(1));
  t.damage = static_cast<int>(s.columnInt(2));
  t.setterRoleId = s.columnInt(3);
  t.setterName = s.columnText(4);
  return t;
}

void Storage::deleteTrap(int64_t id) {
  Statement s(db_, "DELETE FROM traps WHERE id = ?");
  s.bind(1, static_cast<long long>(id)).run();
}

}  // namespace srv
