// The death of a role, whatever killed it: one routine for traps, monsters
// and other players.
#include <ctime>

#include "engine/Utf8.h"
#include "net/MsgCodec.h"
#include "server/GameServer.h"

namespace srv {

namespace {

// Local date and time as the client's death screen shows them.
void LocalStamp(uint32_t& yyyymmdd, uint32_t& hhmmss) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  yyyymmdd = static_cast<uint32_t>((t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday);
  hhmmss = static_cast<uint32_t>(t.tm_hour * 10000 + t.tm_min * 100 + t.tm_sec);
}

}  // namespace

void GameServer::killRole(Connection& c, int kind, std::string_view killer) {
  Role& r = *c.role;
  settleLifeTime(c);  // the time alive up to now; it stops counting while dead
  stopSleepTimer(c);
  cancelArrival(c);  // a dead role arrives nowhere
  c.meeting.Close();
  r.state = 1;
  r.hp = 0;
  r.deadType = kind;
  LocalStamp(r.deadDate, r.deadTime);
  r.deadBy = std::string(eng::utf8Fit(killer, 31));  // the client keeps 31 bytes
  r.killStreak = 0;
  store_.saveRole(r);
  send(c, body::Encode<MSG_STOC_Player_Dead_Time>({kind, r.deadDate, r.deadTime, r.deadBy}));
  connLog(c, "server: role %lld died (kind %d)", static_cast<long long>(r.id), kind);
}

}  // namespace srv
