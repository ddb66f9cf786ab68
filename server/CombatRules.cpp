// The combat rules: revival, death for good and the attack log.
#include <ctime>

#include "engine/Utf8.h"
#include "net/MsgCodec.h"
#include "net/RevivePrice.h"
#include "server/GameServer.h"
#include "server/Outgoing.h"

namespace srv {

namespace {

// Lines of the attack log one request sends at most (the client keeps 50).
constexpr int kAttackLogPage = 50;

int64_t WallSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

uint32_t LocalHhmmss() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return static_cast<uint32_t>(t.tm_hour * 10000 + t.tm_min * 100 + t.tm_sec);
}

}  // namespace

// 920157: revived for the price the client showed; 0 when the role is not
// dead or has had its revivals, -1 without the gold. The true gold follows
// the answer (the client takes its own charge off first).
void GameServer::onRevive(Connection& c) {
  Role& r = *c.role;
  if (r.state != 1 || r.reviveCount >= cfg_.reviveLimit) return send(c, out::Result(MSG_STOC_Revive_Result, 0));
  const auto price = static_cast<uint32_t>(RevivePrice(r.reviveCount));
  if (r.gold < price) return send(c, out::Result(MSG_STOC_Revive_Result, -1));
  r.gold -= price;
  r.state = 0;
  r.hp = EffectiveAttack(r).maxHp;
  ++r.reviveCount;
  r.deadType = -1;
  r.deadDate = r.deadTime = 0;
  r.deadBy.clear();
  c.enteredAt = Clock::now();  // the survival clock runs again from now
  store_.saveRole(r);
  connLog(c, "server: role %lld revived (%d)", static_cast<long long>(r.id), r.reviveCount);
  send(c, out::Result(MSG_STOC_Revive_Result, 1));
  send(c, out::Gold(r));
  send(c, out::Result(MSG_STOC_Player_HP, r.hp));
}

// 920160: a dead role goes to the graveyard; the account stays logged in and
// may create a new role on this connection.
void GameServer::onDeadForever(Connection& c) {
  Role& r = *c.role;
  if (r.state != 1) return send(c, out::Result(MSG_STOC_Player_Dead_Forever, 0));
  store_.buryRole(r, WallSeconds());
  stopSleepTimer(c);
  cancelArrival(c);
  if (r.mapId >= 0 && r.mapId < kMapAreas && mapCounts_[r.mapId] > 0) --mapCounts_[r.mapId];
  connLog(c, "server: role %lld died for good", static_cast<long long>(r.id));
  c.role.reset();
  c.entered = false;
  send(c, out::Result(MSG_STOC_Player_Dead_Forever, 1));
}

// 920173: the log from the client's cursor on (1 or less: from the first
// line); the end message carries the cursor to send next time, so a second
// request sends only newer lines.
void GameServer::onAttackList(Connection& c, int cursor) {
  const int64_t from = cursor < 1 ? 1 : cursor;
  int64_t next = from;
  for (const AttackLogRow& row : store_.attackLogFrom(from, kAttackLogPage)) {
    body::AttackLine line;
    line.time = row.atHhmmss;
    line.mapId = row.mapId;
    line.attacker = std::string(eng::utf8Fit(row.attacker, 31));
    line.weapon = std::string(eng::utf8Fit(row.weapon, 31));
    line.attacked = std::string(eng::utf8Fit(row.attacked, 31));
    line.color = row.colour;
    line.streak = row.streak;
    send(c, body::Encode<MSG_STOC_Attack_List>(line));
    next = row.id + 1;
  }
  send(c, out::Result(MSG_STOC_Attack_List_End, static_cast<int32_t>(std::min<int64_t>(next, INT32_MAX))));
}

void GameServer::logAttack(const Role& killer, std::string_view weapon, int colour, const Role& victim) {
  AttackLogRow row;
  row.atHhmmss = LocalHhmmss();
  row.mapId = victim.mapId;
  row.attacker = killer.name;
  row.weapon = std::string(weapon);
  row.attacked = victim.name;
  row.colour = colour;
  row.streak = std::max(killer.killStreak, 1);
  store_.addAttackLog(row, WallSeconds());
}

void GameServer::logMonsterKill(std::string_view monster, std::string_view weapon, const Role& victim) {
  AttackLogRow row;
  row.atHhmmss = LocalHhmmss();
  row.mapId = victim.mapId;
  row.attacker = std::string(monster);
  row.weapon = std::string(weapon);
  row.attacked = victim.name;
  row.colour = 0;
  row.streak = 1;
  store_.addAttackLog(row, WallSeconds());
}

}  // namespace srv
