#pragma once
// The server's answers that several rules send, each built from the role
// and encoded through the message catalogue (net/MsgBodies.h).
#include <string_view>

#include "net/BodyCodec.h"
#include "net/ChatRefusal.h"
#include "server/RoleRecord.h"

namespace srv {

// The server writes and reads bodies with the net codec.
using wire::BodyReader;
using wire::BodyWriter;

}  // namespace srv

namespace srv::out {

BodyWriter Result(uint32_t id, int32_t value);
// With the role's own places in the kill and survival lists (-1: not ranked).
BodyWriter PlayerInfo(const Role& r, uint32_t lifeTime, int killPlace = -1, int lifePlace = -1);
// The effective attributes (base plus worn pieces).
BodyWriter AttackInfoBody(const Role& r);
// Bag slots [first, first + count) in one message; slots past the bag's end
// go out empty, so the client forgets what it held there.
BodyWriter Bag(const Role& r, size_t first, size_t count);
BodyWriter ItemSet(const BagSlot& s);
BodyWriter EquipSet(int pos, int index);
BodyWriter BagEquip(const EquipRecord& e);
BodyWriter Equip(const Role& r);
BodyWriter WeaponLevel(int kind, const WeaponLevel& w);
BodyWriter ScenePlayerNub(const int (&counts)[kMapAreas]);
BodyWriter ServerGG(int page, int line, std::string_view text);
BodyWriter TiLi(const Role& r);
BodyWriter Gold(const Role& r);
BodyWriter DoctorHp(int gained, int hp);
BodyWriter ChatLine(std::string_view name, std::string_view text);
// A chat refusal with its reason (too fast is the role's own interval and
// the server-wide budget alike).
BodyWriter ChatError(ChatRefusal why);

// Bag slots per 920112 message (each slot is 12 bytes of a 968-byte body).
inline constexpr size_t kBagSlotsPerMessage = 60;

}  // namespace srv::out
