#pragma once
// Reads and edits the reference server's database directly (the server
// stopped, or between its turns), to check what a flow stored and to set up
// a role in a state the rules of this slice cannot reach (a wounded role).
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace integ {

struct RoleRow {
  std::string name;
  int pic = 0;
  int sex = 0;
  std::string lastWords;
  int hp = 0;
  int maxHp = 0;
  int tili = 0;
  int gold = 0;
  int lv = 0;
  int kills = 0;
  int mapId = 0;
  int state = 0;
  int helpStep = 0;
  int deadType = -1;
  std::string deadBy;
};

std::optional<RoleRow> ReadRole(const std::string& dbPath, const std::string& name);
// Sets the role's hit points; false when no role has that name.
bool SetRoleHp(const std::string& dbPath, const std::string& name, int hp);
// Sets the role's experience (the role offline); false when no role has that name.
bool SetRoleExp(const std::string& dbPath, const std::string& name, int exp);
// Sets the role's stored tutorial step (the role offline); false when no role has that name.
bool SetRoleHelpStep(const std::string& dbPath, const std::string& name, int step);
// The item ids in the role's bag, by slot.
std::vector<int> BagItems(const std::string& dbPath, const std::string& name);

// The role's bag as stored: (item, count) by slot.
std::vector<std::pair<int, int>> ReadBag(const std::string& dbPath, const std::string& name);
// The role's rows in the purchases ledger: their number and their gold.
std::pair<int, long long> ReadPurchases(const std::string& dbPath, const std::string& name);
// The gift codes the role redeemed.
std::vector<std::string> ReadGifts(const std::string& dbPath, const std::string& name);

}  // namespace integ
