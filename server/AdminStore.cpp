/*
 * Keeps the operator's tables through SQL statements on one shared database handle. Each method
 * prepares its own Statement, binds the caller's values in placeholder order and then runs or
 * steps it. The class reads no clock: the caller passes `now`, and whether a ban is in force is
 * worked out in the query from that time, so an expired ban needs no clean-up to stop counting. A
 * gift's items are kept in one text column, written and read back by the two helpers below.
 */
#include "server/AdminStore.h"

#include <sstream>

namespace srv {
namespace {

// Joins the items as id:count words with one space between them: the pairs {7, 3} and {12, 1}
// become "7:3 12:1". A gift without items gives empty text. ParseItems reads this form back, so
// the two must change together.
std::string ItemsText(const GiftCode& gift) {
  std::string out;
  for (const auto& [id, count] : gift.items)
    out += (out.empty() ? "" : " ") + std::to_string(id) + ":" + std::to_string(count);
  return out;
}

// Splits on whitespace and drops a word without a colon or with a number that std::stoi refuses,
// so one bad word costs that item and the others are still returned.
std::vector<std::pair<int, int>> ParseItems(const std::string& text) {
  std::vector<std::pair<int, int>> items;
  std::istringstream in(text);
  std::string pair;
  while (in >> pair) {
    const auto colon = pair.find(':');
    if (colon == std::string::npos) continue;
    try {
      // Both numbers are converted before the pair is added, so an exception leaves no half-filled
      // entry behind.
      items.emplace_back(std::stoi(pair.substr(0, colon)), std::stoi(pair.substr(colon + 1)));
    } catch (const std::exception&) {
    }
  }
  return items;
}

}  // namespace

// A row names either an account or an address. With a positive accountId the address is left out,
// even if the caller filled it in.
int64_t AdminStore::addBan(const BanRow& ban) {
  Statement s(db_, "INSERT INTO bans (account_id, address, reason, created_at, until) VALUES (?, ?, ?, ?, ?)");
  // The unused column is stored as NULL, which no `= ?` comparison matches, so an account ban
  // can't turn up in an address lookup or the other way round.
  if (ban.accountId > 0) s.bind(1, static_cast<long long>(ban.accountId)).bindNull(2);
  else s.bindNull(1).bind(2, static_cast<long long>(ban.address));
  s.bind(3, std::string_view(ban.reason)).bind(4, static_cast<long long>(ban.createdAt));
  s.bind(5, static_cast<long long>(ban.until)).run();
  return db_.lastInsertId();
}

// A ban is in force from its creation until `until` (0: for good) unless lifted.
int AdminStore::liftBans(int64_t accountId, uint32_t address, int64_t now) {
  // Same test as in addBan for which kind of ban is meant. Rows are marked rather than deleted.
  // With now = 1000, bans with until 0 or 1001 are lifted, while one with until 1000 is already
  // over and stays as it is.
  const bool byAccount = accountId > 0;
  Statement s(db_, byAccount ? "UPDATE bans SET lifted_at = ? WHERE account_id = ? AND lifted_at IS NULL AND (until = 0 OR until > ?)"
                             : "UPDATE bans SET lifted_at = ? WHERE address = ? AND lifted_at IS NULL AND (until = 0 OR until > ?)");
  s.bind(1, static_cast<long long>(now));
  s.bind(2, static_cast<long long>(byAccount ? accountId : static_cast<int64_t>(address)));
  s.bind(3, static_cast<long long>(now)).run();
  // Counts the rows of the latest change on this connection, so no other write may come between
  // the update and this call.
  return sqlite3_changes(db_.handle());
}

// Reads columns by position, so both SELECTs that end here must keep the same column order. NULL
// becomes -1 for the account and 0 for the address, the defaults of BanRow.
std::optional<BanRow> AdminStore::readBan(Statement& s) {
  if (!s.step()) return std::nullopt;
  BanRow b;
  b.id = s.columnInt(0);
  b.accountId = s.columnIsNull(1) ? -1 : s.columnInt(1);
  b.address = s.columnIsNull(2) ? 0 : static_cast<uint32_t>(s.columnInt(2));
  b.reason = s.columnText(3);
  b.createdAt = s.columnInt(4);
  b.until = s.columnInt(5);
  return b;
}

// When several bans are in force at once, the one with the highest id is returned.
std::optional<BanRow> AdminStore::accountBan(int64_t accountId, int64_t now) {
  Statement s(db_, "SELECT id, account_id, address, reason, created_at, until FROM bans WHERE account_id = ? AND "
                   "lifted_at IS NULL AND (until = 0 OR until > ?) ORDER BY id DESC LIMIT 1");
  s.bind(1, static_cast<long long>(accountId)).bind(2, static_cast<long long>(now));
  return readBan(s);
}

std::optional<BanRow> AdminStore::addressBan(uint32_t address, int64_t now) {
  Statement s(db_, "SELECT id, account_id, address, reason, created_at, until FROM bans WHERE address = ? AND "
                   "lifted_at IS NULL AND (until = 0 OR until > ?) ORDER BY id DESC LIMIT 1");
  s.bind(1, static_cast<long long>(address)).bind(2, static_cast<long long>(now));
  return readBan(s);
}

// Counts rows, not accounts: two bans in force on one account count as two.
int AdminStore::activeBans(int64_t now) {
  Statement s(db_, "SELECT count(*) FROM bans WHERE lifted_at IS NULL AND (until = 0 OR until > ?)");
  s.bind(1, static_cast<long long>(now));
  return s.step() ? static_cast<int>(s.columnInt(0)) : 0;
}

void AdminStore::addLedger(int64_t roleId, int itemId, int64_t amount, std::string_view reason, int64_t now) {
  Statement s(db_, "INSERT INTO admin_ledger (role_id, item_id, amount, reason, at) VALUES (?, ?, ?, ?, ?)");
  s.bind(1, static_cast<long long>(roleId)).bind(2, itemId).bind(3, static_cast<long long>(amount));
  s.bind(4, reason).bind(5, static_cast<long long>(now)).run();
}

// Looks the code up first, so an existing gift is left as it was and not overwritten.
bool AdminStore::addGiftCode(const GiftCode& gift, int64_t now) {
  if (giftCode(gift.code)) return false;
  Statement s(db_, "INSERT INTO gift_codes (code, gold, items, per_role, created_at) VALUES (?, ?, ?, ?, ?)");
  s.bind(1, std::string_view(gift.code)).bind(2, static_cast<long long>(gift.gold));
  s.bind(3, std::string_view(ItemsText(gift))).bind(4, gift.perRole ? 1 : 0);
  s.bind(5, static_cast<long long>(now)).run();
  return true;
}

bool AdminStore::removeGiftCode(std::string_view code) {
  Statement s(db_, "DELETE FROM gift_codes WHERE code = ?");
  s.bind(1, code).run();
  return sqlite3_changes(db_.handle()) > 0;
}

// Items pass through ParseItems, so an unreadable one is missing from the result rather than
// failing the lookup.
std::optional<GiftCode> AdminStore::giftCode(std::string_view code) {
  Statement s(db_, "SELECT code, gold, items, per_role FROM gift_codes WHERE code = ?");
  s.bind(1, code);
  if (!s.step()) return std::nullopt;
  GiftCode g;
  g.code = s.columnText(0);
  g.gold = static_cast<uint32_t>(s.columnInt(1));
  g.items = ParseItems(s.columnText(2));
  g.perRole = s.columnInt(3) != 0;
  return g;
}

std::vector<std::string> AdminStore::announcements() {
  Statement s(db_, "SELECT text FROM announcements ORDER BY id");
  std::vector<std::string> lines;
  while (s.step()) lines.push_back(s.columnText(0));
  return lines;
}

void AdminStore::addAnnouncement(std::string_view text, int64_t now) {
  Statement s(db_, "INSERT INTO announcements (text, created_at) VALUES (?, ?)");
  s.bind(1, text).bind(2, static_cast<long long>(now)).run();
}

int AdminStore::clearAnnouncements() {
  Statement s(db_, "DELETE FROM announcements");
  s.run();
  return sqlite3_changes(db_.handle());
}

std::optional<int64_t> AdminStore::accountOfRole(int64_t roleId) {
  Statement s(db_, "SELECT account_id FROM roles WHERE id = ?");
  s.bind(1, static_cast<long long>(roleId));
  if (!s.step()) return std::nullopt;
  return s.columnInt(0);
}

std::optional<int64_t> AdminStore::roleIdByName(std::string_view name) {
  Statement s(db_, "SELECT id FROM roles WHERE name = ?");
  s.bind(1, name);
  if (!s.step()) return std::nullopt;
  return s.columnInt(0);
}

bool AdminStore::accountExists(int64_t accountId) {
  Statement s(db_, "SELECT 1 FROM accounts WHERE id = ?");
  s.bind(1, static_cast<long long>(accountId));
  // The row's content doesn't matter; getting one at all is the answer.
  return s.step();
}

int64_t AdminStore::roleCount() {
  Statement s(db_, "SELECT count(*) FROM roles");
  return s.step() ? s.columnInt(0) : 0;
}

int64_t AdminStore::accountCount() {
  Statement s(db_, "SELECT count(*) FROM accounts");
  return s.step() ? s.columnInt(0) : 0;
}

}  // namespace srv
