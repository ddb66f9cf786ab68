#pragma once
// The operator's tables: bans, the admin ledger, gift codes and
// announcements added at run time. Every write runs inside the store's
// current turn, like a request's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/Config.h"
#include "server/Sql.h"

namespace srv {

struct BanRow {
  int64_t id = -1;
  int64_t accountId = -1;  // -1: an address ban
  uint32_t address = 0;    // IPv4, host order
  std::string reason;
  int64_t createdAt = 0;
  int64_t until = 0;  // unix seconds; 0: for good
};

class AdminStore {
 public:
  explicit AdminStore(Database& db) : db_(db) {}

  int64_t addBan(const BanRow& ban);
  // Ends the bans in force on an account (or, with accountId -1, an address);
  // how many there were.
  int liftBans(int64_t accountId, uint32_t address, int64_t now);
  std::optional<BanRow> accountBan(int64_t accountId, int64_t now);
  std::optional<BanRow> addressBan(uint32_t address, int64_t now);
  int activeBans(int64_t now);

  // One row per grant by an operator: role, what (gold or an item), how much, why.
  void addLedger(int64_t roleId, int itemId, int64_t amount, std::string_view reason, int64_t now);

  // False when the code exists already.
  bool addGiftCode(const GiftCode& gift, int64_t now);
  bool removeGiftCode(std::string_view code);
  std::optional<GiftCode> giftCode(std::string_view code);

  std::vector<std::string> announcements();
  void addAnnouncement(std::string_view text, int64_t now);
  int clearAnnouncements();

  // A role by id or exact name; the account it belongs to.
  std::optional<int64_t> accountOfRole(int64_t roleId);
  std::optional<int64_t> roleIdByName(std::string_view name);
  bool accountExists(int64_t accountId);
  int64_t roleCount();
  int64_t accountCount();

 private:
  std::optional<BanRow> readBan(Statement& s);
  Database& db_;
};

}  // namespace srv
