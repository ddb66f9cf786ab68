// Experience and levels: each level costs the experience-table row of the
// level left, and gives exactly what the level-up notice lists.
#include "server/Levels.h"

#include <algorithm>

#include "net/MsgCodec.h"
#include "server/GameServer.h"
#include "server/Outgoing.h"

namespace srv {

void AddLevelGains(Role& r) {
  r.lv += 1;
  r.attack.maxHp += 20;
  r.tiliMax += 5;
  r.attack.attack += 10;
  r.attack.defence += 5;
  r.attack.hit += 5;
  r.attack.miss += 2;
}

BodyWriter ExpBody(uint32_t exp) { return body::Encode<MSG_STOC_Player_Exp>({0, exp}); }

void LevelUpBodies(const Role& r, std::vector<BodyWriter>& out) {
  out.push_back(out::Result(MSG_STOC_Player_LevelUP, r.lv));
  out.push_back(ExpBody(r.exp));
  out.push_back(out::AttackInfoBody(r));
  out.push_back(out::TiLi(r));
  out.push_back(out::Result(MSG_STOC_Player_HP, r.hp));
}

std::vector<BodyWriter> GameServer::grantExp(Role& r, uint32_t exp) {
  std::vector<BodyWriter> out;
  r.exp = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(r.exp) + exp, UINT32_MAX));
  // The last row of the table is the top level: experience only piles up there.
  while (const LevelRow* row = data_.level(r.lv)) {
    if (r.lv >= data_.levelCount() || row->exp == 0 || r.exp < row->exp) break;
    r.exp -= row->exp;
    AddLevelGains(r);
    LevelUpBodies(r, out);
  }
  if (out.empty()) out.push_back(ExpBody(r.exp));
  store_.saveRole(r);
  return out;
}

}  // namespace srv
