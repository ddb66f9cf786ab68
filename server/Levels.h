#pragma once
// One level: its fixed gains and the messages that tell the client.
#include <vector>

#include "server/RoleRecord.h"
#include "server/Outgoing.h"

namespace srv {

// The gains the level-up notice lists: level + 1, max hp + 20, stamina
// maximum + 5, attack + 10, defence + 5, hit + 5, dodge + 2. Current stamina
// and hit points do not rise (the client would log a stamina rise as rest).
void AddLevelGains(Role& r);

// 920137(level), 920138(0, experience), 920108, 920135, 920142.
void LevelUpBodies(const Role& r, std::vector<BodyWriter>& out);

// 920138(0, experience).
BodyWriter ExpBody(uint32_t exp);

}  // namespace srv
