#pragma once
// What the session's handlers publish, one small struct per change. The model holds the state; an event says what changed (and carries
// only what the model does not keep).

class CBombMessage;

namespace events {

// The player's record.
struct HpChanged {};
struct StaminaChanged {};
struct GoldChanged {};
struct KillsChanged {};
struct AttackInfoChanged {};
struct WeaponLevelChanged {};
// A rest ends: published before the model leaves the resting state.
struct SleepEnded {};

// The bag and the equipment. When the bag's rows move, BagChanged, then
// EquipChanged (the equipment is drawn from them).
struct BagChanged {};
struct BagSizeChanged {};
// An item used from the bag: the bag side hears ItemUsed, then the
// equipment screen EquipChanged with `used` set.
struct ItemUsed {
  int item;
  int remaining;  // of its slot
  bool equip;     // the use put it on
};
struct EquipChanged {
  bool used = false;
  int item = 0;
  bool equip = false;
};
struct EquipCultured {};
struct EquipSynDone {};
struct DailyGoldTaken {};
// A gift code's contents, still to be read from the answer.
struct GiftOpened {
  CBombMessage& msg;
};

// Travel, encounters and combat.
struct MoveAnswered {};
struct MapChanged {};
// The travel screen's arrival: it opens the encounter when the travel ends.
struct EncounterOnArrival {
  int kind;
};
struct AttackExchanged {};
// An attack on a player refused; `key` names the tip's text.
struct AttackRefused {
  const char* key;
};
struct DropItemPicked {
  int result;
};

// Chat and ranks. `index` is the line's place in the log, -1 after a shift.
struct ChatLineAdded {
  int index;
};
struct RanksChanged {};
struct AttackListEnded {};

// Account and connection.
struct AccountRegistered {
  int result;
};
// The connection is gone; the landing screen shows its notice.
struct ConnectionLost {};

// Answers that open a screen (the app's routes take them).
struct LoggedOn {};       // the role list
struct RoleNeeded {};     // a new role to create
struct RoleCreated {};    // the story
struct EnteredWorld {
  bool dead;
};
struct RoleDied {};
struct EncounterMet {
  int kind;  // 1 item, 2 trap, else a monster or a player
};
struct ItemPicked {};
struct Revived {};
struct LevelUp {};
struct LandingNeeded {};  // no landing screen took ConnectionLost

// Asked by the buttons of the handlers' tips.
struct MainNeeded {};          // the main screen, unless it shows
struct GoldPageNeeded {};      // the shop on its gold page
struct FreshLandingNeeded {};  // the landing screen and the player model reset, unless it shows

}  // namespace events
