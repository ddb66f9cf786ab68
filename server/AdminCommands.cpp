// The operator's commands through the admin socket. Each is checked whole
// before it changes anything, runs in one savepoint of the loop turn, is
// logged with its outcome and answered after the turn's commit.
#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <stdexcept>

#include "engine/Log.h"
#include "net/MsgCatalogue.h"
#include "server/GameServer.h"
#include "server/Gold.h"
#include "server/Outgoing.h"
#include "server/SyncCounter.h"
#include "server/Text.h"

namespace srv {
namespace {

// A command that cannot run as given: nothing was changed.
struct AdminError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Sent back by runAdmin at the end of the error for an unknown command, so an operator can ask for
// the list by sending any wrong word. The usage errors of the single commands are written out
// separately.
constexpr const char* kCommands =
    "online | kick ROLE | ban ACCOUNT|ADDRESS [DURATION] REASON | unban ACCOUNT|ADDRESS | "
    "grant ROLE gold N REASON | grant ROLE item ID COUNT REASON | announce TEXT | announce --clear | "
    "gift add CODE GOLD [ITEM:COUNT ...] [per_role] | gift remove CODE | backup FILE | stats";
// Counted in bytes, not characters, after the words are joined with spaces. Bans and grants share
// this limit.
constexpr size_t kReasonMaxBytes = 255;
constexpr size_t kAnnouncementMaxBytes = 255;
// The limit for page 0 as a whole: the config's lines and the operator's together.
// announcementLines cuts at it and adminAnnounce refuses at it.
constexpr size_t kAnnouncementMaxLines = 10;

// Seconds since 1970 for times that are stored or shown, such as a ban's end. Elapsed times of
// sessions and backups are measured with Clock instead.
int64_t WallSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

// UtcTime(0) gives "1970-01-01T00:00:00Z". That is 20 characters and the ending NUL, so a
// four-digit year fits the buffer easily.
std::string UtcTime(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// Strict decimal parse with inclusive bounds. from_chars skips no spaces and takes no plus sign,
// and its end pointer must reach the end of the text, so "12x", "" and " 5" are all refused, as is
// a value that overflows int64_t. `what` opens the error message the operator sees.
int64_t Number(const std::string& text, int64_t lo, int64_t hi, const char* what) {
  int64_t n = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || n < lo || n > hi)
    throw AdminError(std::string(what) + " must be a number from " + std::to_string(lo) + " to " +
                     std::to_string(hi) + ", not '" + text + "'");
  return n;
}

// "30s", "15m", "12h", "7d": seconds; none when `text` is not a duration.
std::optional<int64_t> Duration(const std::string& text) {
  // A duration needs at least one digit and the unit, so "d" alone is none.
  if (text.size() < 2) return std::nullopt;
  const char unit = text.back();
  // An unknown unit gives scale 0, which the check below tests before it divides by scale.
  const int64_t scale = unit == 's' ? 1 : unit == 'm' ? 60 : unit == 'h' ? 3600 : unit == 'd' ? 86400 : 0;
  int64_t n = 0;
  const char* end = text.data() + text.size() - 1;
  const auto r = std::from_chars(text.data(), end, n);
  // The upper limit is 3650 days in the given unit: 3650 for "d", 87600 for "h". Comparing n
  // before the multiplication keeps n * scale from overflowing. "7d" passes and gives 7 * 86400 =
  // 604800.
  if (!scale || r.ec != std::errc() || r.ptr != end || n < 1 || n > 3650 * 86400 / scale) return std::nullopt;
  return n * scale;
}

std::optional<uint32_t> Address(const std::string& text) {
  in_addr a{};
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) return std::nullopt;
  return ntohl(a.s_addr);
}

// The reverse of Address: takes host byte order and turns it back to network order for inet_ntop.
std::string AddressText(uint32_t address) {
  in_addr a{};
  a.s_addr = htonl(address);
  char buf[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a, buf, sizeof buf);
  return buf;
}

// The words from `first` on as one text; it must be clean and not too long.
std::string Rest(const std::vector<std::string>& args, size_t first, size_t maxBytes, const char* what) {
  std::string text;
  // The socket delivers separate words, so the spaces between them are put back: ban, bob, 7d,
  // bad, words with `first` 3 gives "bad words". When `first` is past the end the loop does not
  // run and the text counts as missing.
  for (size_t i = first; i < args.size(); ++i) text += (i > first ? " " : "") + args[i];
  if (text.empty()) throw AdminError(std::string(what) + " is missing");
  if (text.size() > maxBytes) throw AdminError(std::string(what) + " is longer than " + std::to_string(maxBytes) + " bytes");
  if (!IsCleanText(text)) throw AdminError(std::string(what) + " is not clean UTF-8 text");
  return text;
}

bool IsDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// The command as the log shows it. The log names accounts and roles by id, so
// a name given as the target is left out (the outcome line names the id); a
// gift code is a bearer of gold, so only its length is written; control
// bytes become '?'.
std::string LogForm(const std::vector<std::string>& args) {
  // Only these commands carry a role, account or address in args[1]. Other commands keep that word
  // in the log as typed.
  const bool targetsByName = args[0] == "kick" || args[0] == "ban" || args[0] == "unban" || args[0] == "grant";
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string word = args[i];
    // Index 2 is the code in both "gift add CODE ..." and "gift remove CODE". A code of six
    // letters is logged as "<code of 6 bytes>".
    if (i == 2 && args[0] == "gift") word = "<code of " + std::to_string(word.size()) + " bytes>";
    // Ids, addresses and the "#ID" form stay readable, and anything else is taken for a name.
    // Reading word[0] is valid for an empty word too, as a std::string yields a NUL there.
    if (i == 1 && targetsByName && !IsDigits(word) && !Address(word) && word[0] != '#') word = "<name>";
    for (char& ch : word)
      if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = '?';
    out += (i ? " " : "") + word;
    // Checked after each word, so a long command stops being built here and ends in "..." after
    // 512 bytes.
    if (out.size() > 512) return out.substr(0, 512) + "...";
  }
  return out;
}

}  // namespace

// Entry point for a request from the admin socket. Commands other than backup run between
// beginRequest and endRequest, and an AdminError or SqlError becomes the error answer. args must
// hold at least one word, since args[0] is read without a check; AdminSocket::request refuses
// empty requests before they get here.
void GameServer::onAdmin(uint64_t request, const std::vector<std::string>& args) {
  const std::string shown = LogForm(args);
  if (draining_) {
    eng::Log("admin: %s: refused, the server is stopping", shown.c_str());
    return adminSocket_->answer(request, false, "the server is stopping");
  }
  // Backup is kept out of the savepoint below because its work outlasts this call. Only a refusal
  // to start is answered here; the answer for a started copy comes from the callback in
  // adminBackup.
  if (args[0] == "backup") {
    // Answered when the copy is done, on a later turn.
    try {
      adminBackup(request, args);
      eng::Log("admin: %s: started", shown.c_str());
    } catch (const AdminError& e) {
      eng::Log("admin: %s: refused: %s", shown.c_str(), e.what());
      adminSocket_->answer(request, false, e.what());
    }
    return;
  }
  try {
    // Outside the inner try on purpose: if the savepoint cannot be opened, there is none to end,
    // and the error goes straight to the SqlError handler.
    store_.beginRequest();
    std::string text;
    try {
      text = runAdmin(request, args);
    } catch (...) {
      // Undoes the command's store changes for any exception, then passes it on so that the
      // handlers below can word the answer. Changes in memory are not undone by this, which is why
      // adminGrant has its own handler.
      store_.endRequest(false);
      throw;
    }
    // Ended before the success is logged or answered, so an SqlError thrown here is still reported
    // as an error.
    store_.endRequest(true);
    // What was done, with ids; the listings are not repeated in the log.
    const bool listing = args[0] == "online" || args[0] == "stats";
    // Only the first line of the answer reaches the log. Command answers must therefore hold
    // nothing there that LogForm takes care to leave out, such as a gift code.
    const std::string outcome = listing ? "" : ": " + text.substr(0, text.find('\n'));
    eng::Log("admin: %s: done%s", shown.c_str(), outcome.c_str());
    adminSocket_->answer(request, true, text);
  } catch (const AdminError& e) {
    eng::Log("admin: %s: refused: %s", shown.c_str(), e.what());
    adminSocket_->answer(request, false, e.what());
  } catch (const SqlError& e) {
    eng::Log("admin: %s: store error: %s", shown.c_str(), e.what());
    adminSocket_->answer(request, false, std::string("store error, nothing changed: ") + e.what());
  }
}

// Picks the command by its first word; the handlers check their own argument counts and throw
// AdminError. The request id has no name here because these commands return their text, and
// onAdmin answers with it. Extra words after "online" or "stats" fall through to the error at the
// end.
std::string GameServer::runAdmin(uint64_t, const std::vector<std::string>& args) {
  const std::string& cmd = args[0];
  if (cmd == "online" && args.size() == 1) return adminOnline();
  if (cmd == "stats" && args.size() == 1) return adminStats();
  if (cmd == "kick") return adminKick(args);
  if (cmd == "ban" || cmd == "unban") return adminBan(args, cmd == "unban");
  if (cmd == "grant") return adminGrant(args);
  if (cmd == "announce") return adminAnnounce(args);
  if (cmd == "gift") return adminGift(args);
  throw AdminError("unknown command or wrong arguments: '" + cmd + "'; commands: " + kCommands);
}

std::string GameServer::adminOnline() {
  // Since when: the session's start on the wall clock.
  const auto steadyNow = Clock::now();
  // Both clocks are read once before the loop, so all rows are worked out from the same moment.
  const int64_t wallNow = WallSeconds();
  std::string out = "role\tname\taccount\tarea\tlevel\tsince\taddress\n";
  for (const auto& [id, c] : conns_) {
    // Lists only sessions in the world: a connection that is closing, has no role or has not
    // entered is passed over.
    if (c->closing || !c->role || !c->entered) continue;
    const Role& r = *c->role;
    // enteredAt is a Clock time and cannot be printed as a date, so the session's age is taken
    // from the wall time. A role that entered 90 seconds ago, with the wall clock at 1000, shows
    // 910.
    const auto since = wallNow - std::chrono::duration_cast<std::chrono::seconds>(steadyNow - c->enteredAt).count();
    out += std::to_string(r.id) + "\t" + r.name + "\t" + std::to_string(c->accountId) + "\t" +
           std::to_string(r.mapId) + "\t" + std::to_string(r.lv) + "\t" + UtcTime(since) + "\t" +
           AddressText(c->addr) + "\n";
  }
  return out;
}

// Turns the operator's word into the id of an existing role, or throws.
int64_t GameServer::adminRole(const std::string& text) {
  // Digits are tried as an id first. If no role has that id, the same digits are looked up as a
  // name, so a role named "123" is found unless role 123 exists. Zero or a number too large for
  // int64_t throws in Number and never reaches the name lookup.
  if (IsDigits(text)) {
    const int64_t id = Number(text, 1, INT64_MAX, "role id");
    if (admin_.accountOfRole(id)) return id;
  }
  if (const auto id = admin_.roleIdByName(text)) return *id;
  throw AdminError("no role '" + text + "' (give its id or its exact name)");
}

// Searches all connections, as there is no index by role. The pointer is borrowed from conns_ and
// must not be kept beyond the current command. A null result means no open session holds the role,
// which adminGrant takes as offline.
Connection* GameServer::connectionOfRole(int64_t roleId) {
  for (auto& [id, c] : conns_)
    if (!c->closing && c->role && c->role->id == roleId) return c.get();
  return nullptr;
}

std::string GameServer::adminKick(const std::vector<std::string>& args) {
  if (args.size() != 2) throw AdminError("usage: kick ROLE");
  const int64_t roleId = adminRole(args[1]);
  Connection* c = connectionOfRole(roleId);
  if (!c) throw AdminError("role " + std::to_string(roleId) + " is not online");
  drop(*c, "kicked by an operator");
  return "kicked role " + std::to_string(roleId) + "\n";
}

// Handles both ban and unban, since they name their target the same way. Exactly one of
// ban.accountId and ban.address is set from the target, and the code below uses accountId > 0 to
// tell which.
std::string GameServer::adminBan(const std::vector<std::string>& args, bool lift) {
  if (args.size() < 2) throw AdminError(lift ? "usage: unban ACCOUNT|ADDRESS" : "usage: ban ACCOUNT|ADDRESS [DURATION] REASON");
  BanRow ban;
  const std::string& target = args[1];
  std::string named;
  // An address is tried before a name, so an account whose name reads as an IPv4 address can only
  // be given as "#ID".
  if (const auto address = Address(target)) {
    ban.address = *address;
    named = "address " + target;
  } else {
    // An account by name, or "#ID" (device accounts have no name).
    if (target.size() > 1 && target[0] == '#') {
      ban.accountId = Number(target.substr(1), 1, INT64_MAX, "account id");
      // The id comes straight from the operator, so it is looked up; an account found by name
      // needs no such check.
      if (!admin_.accountExists(ban.accountId)) throw AdminError("no account " + target);
    } else if (const auto row = store_.findAccountByName(target)) {
      ban.accountId = row->id;
    } else {
      throw AdminError("no account '" + target + "' (give a name, #ID or an IPv4 address)");
    }
    named = "account " + std::to_string(ban.accountId);
  }
  const int64_t now = WallSeconds();
  if (lift) {
    if (args.size() != 2) throw AdminError("usage: unban ACCOUNT|ADDRESS");
    const int n = admin_.liftBans(ban.accountId, ban.address, now);
    // Lifting nothing is an error, so a mistyped target does not look like success.
    if (n == 0) throw AdminError("no ban in force on " + named);
    return "lifted " + std::to_string(n) + " ban(s) on " + named + "\n";
  }
  size_t reasonAt = 2;
  if (args.size() > 2)
    if (const auto seconds = Duration(args[2])) ban.until = now + *seconds, reasonAt = 3;
  ban.reason = Rest(args, reasonAt, kReasonMaxBytes, "the reason");
  ban.createdAt = now;
  // Stored before any connection is dropped: if the store throws, nobody has been disconnected for
  // a ban that does not exist.
  ban.id = admin_.addBan(ban);
  int kicked = 0;
  for (auto& [id, c] : conns_) {
    if (c->closing) continue;
    // An account ban closes that account's connections whatever their address; an address ban
    // closes those from the address, logged in or not.
    if (ban.accountId > 0 ? c->accountId == ban.accountId : c->addr == ban.address) {
      drop(*c, "banned by an operator");
      ++kicked;
    }
  }
  // An end time of 0 stands for a ban without end.
  return "ban " + std::to_string(ban.id) + " on " + named + (ban.until ? " until " + UtcTime(ban.until) : " for good") +
         "; " + std::to_string(kicked) + " connection(s) closed\n";
}

// The address is checked first, so when both are banned the address ban is the one returned.
// Before login there is no account; an accountId of 0 limits the check to the address.
std::optional<BanRow> GameServer::banOf(const Connection& c, int64_t accountId) {
  const int64_t now = WallSeconds();
  if (auto ban = admin_.addressBan(c.addr, now)) return ban;
  if (accountId > 0) return admin_.accountBan(accountId, now);
  return std::nullopt;
}

std::string GameServer::adminGrant(const std::vector<std::string>& args) {
  // The counts include one word of reason: "grant 12 gold 500 sorry" has five words with the
  // reason at index 4, and an item grant has one more because of its count.
  const bool gold = args.size() >= 5 && args[2] == "gold";
  const bool item = args.size() >= 6 && args[2] == "item";
  if (!gold && !item) throw AdminError("usage: grant ROLE gold N REASON | grant ROLE item ID COUNT REASON");
  const int64_t roleId = adminRole(args[1]);
  // Stays -1 for gold, and the ledger row then carries -1 in place of an item id. Real item ids
  // start at 0.
  int itemId = -1;
  int64_t amount = 0;
  if (gold) {
    amount = Number(args[3], 1, 1000000000, "gold");
  } else {
    itemId = static_cast<int>(Number(args[3], 0, INT32_MAX, "item id"));
    if (!data_.item(itemId)) throw AdminError("no item " + args[3] + " in the item table");
    amount = Number(args[4], 1, 1000, "count");
  }
  // Read before the role is touched, so a bad reason refuses the grant with nothing changed.
  const std::string reason = Rest(args, gold ? 4 : 5, kReasonMaxBytes, "the reason");

  // An online role changes in memory (its session saves it); an offline one is loaded.
  Connection* c = connectionOfRole(roleId);
  std::optional<Role> stored;
  if (!c) {
    const auto account = admin_.accountOfRole(roleId);
    // Roles are loaded through their account, so the account id is looked up first. If either step
    // finds nothing, `stored` stays empty and the grant is refused.
    if (account) stored = store_.loadRoleOfAccount(*account);
    if (!stored) throw AdminError("role " + std::to_string(roleId) + " could not be loaded");
  }
  // Refers to the live role of a session or to the local copy. The copy disappears when this
  // function returns, so its changes last only if they are saved below.
  Role& r = c ? *c->role : *stored;
  // The cap is tested before crediting, which is why the result of CreditGold can be dropped
  // below. amount is at least 1 here, so the cast to unsigned keeps its value.
  if (gold && !GoldFits(r, static_cast<uint64_t>(amount)))
    throw AdminError("role " + std::to_string(roleId) + " holds " + std::to_string(r.gold) + " gold; " + args[3] +
                     " more would pass the cap");
  Bag bag(r, data_);
  Rng rng = rngOf(r);  // the role's own draws, kept only when the grant is made
  if (!gold && !bag.Add(ItemGrant{itemId, static_cast<int>(amount), -1}, rng))
    throw AdminError("the bag of role " + std::to_string(roleId) + " has no room for that");
  try {
    if (gold) {
      static_cast<void>(CreditGold(r, static_cast<uint64_t>(amount)));  // fits: checked above
      store_.saveRole(r);
      // A role whose session has not entered the world yet is changed and saved, but nothing is
      // sent to it.
      if (c && c->entered) send(*c, out::Gold(r));
    } else {
      rngOf(r) = rng;
      // In the world, the change goes through the session with commitBag; otherwise it is only
      // written to the store.
      if (c && c->entered) commitBag(*c, bag.change());
      else bag.change().Persist(store_, r);
    }
    // Written in the same savepoint as the grant, so a failure here undoes the saved gold or items
    // as well, and the ledger and the role stay in step.
    admin_.addLedger(roleId, itemId, amount, reason, WallSeconds());
  } catch (const SqlError&) {
    // The savepoint is undone, but an online role's memory holds the grant: forget that session.
    if (c) {
      // Marked before the drop, so the session is already known as poisoned while it is being
      // closed. The rethrow below lets onAdmin undo the savepoint and report the store error.
      c->poisoned = true;
      drop(*c, "store error");
    }
    throw;
  }
  return "granted " + std::to_string(amount) + (gold ? " gold" : " of item " + args[3]) + " to role " +
         std::to_string(roleId) + (gold ? "; it holds " + std::to_string(r.gold) : std::string()) + "\n";
}

// Builds page 0 anew on each call: the config's lines first, then the operator's. If a config with
// more lines takes the total past ten, the operator's last lines are cut first.
std::vector<std::string> GameServer::announcementLines() const {
  std::vector<std::string> lines = cfg_.announcements;
  lines.insert(lines.end(), adminAnnouncements_.begin(), adminAnnouncements_.end());
  if (lines.size() > kAnnouncementMaxLines) lines.resize(kAnnouncementMaxLines);
  return lines;
}

std::string GameServer::adminAnnounce(const std::vector<std::string>& args) {
  if (args.size() == 2 && args[1] == "--clear") {
    // The store and the list in memory are cleared together. The store goes first, so an exception
    // from it leaves the list as it was.
    const int n = admin_.clearAnnouncements();
    adminAnnouncements_.clear();
    return "removed " + std::to_string(n) + " announcement(s); page 0 holds the config's lines\n";
  }
  const std::string text = Rest(args, 1, kAnnouncementMaxBytes, "the announcement");
  const auto lines = announcementLines();
  // Refused here because announcementLines would cut an eleventh line, and the operator would be
  // told of a line that entering players do not get.
  if (lines.size() >= kAnnouncementMaxLines)
    throw AdminError("page 0 holds " + std::to_string(kAnnouncementMaxLines) +
                     " lines already (announce --clear removes the operator's)");
  admin_.addAnnouncement(text, WallSeconds());
  // Added only after the store took it, for the same reason as in the clear above.
  adminAnnouncements_.push_back(text);
  // Players in the world get the new line now; others with their next entry.
  const int line = static_cast<int>(lines.size());
  for (auto& [id, c] : conns_)
    if (!c->closing && c->entered) send(*c, out::ServerGG(0, line, text));
  return "announcement " + std::to_string(line) + " of page 0 added\n";
}

// A code in the config hides one of the same text in the store. adminGift keeps new doubles out,
// but a config changed later can still bring one in.
std::optional<GiftCode> GameServer::findGiftCode(std::string_view code) {
  const auto it = std::find_if(cfg_.giftCodes.begin(), cfg_.giftCodes.end(),
                               [&](const GiftCode& g) { return g.code == code; });
  if (it != cfg_.giftCodes.end()) return *it;
  return admin_.giftCode(code);
}

std::string GameServer::adminGift(const std::vector<std::string>& args) {
  if (args.size() >= 4 && args[1] == "add") {
    std::string value;
    // ParseGiftCode takes one line, so the words are joined again: "ABC 100 5:2 per_role".
    for (size_t i = 2; i < args.size(); ++i) value += (i > 2 ? " " : "") + args[i];
    GiftCode gift;
    // The parsed code must equal the word that was given. An argument with a space inside, such as
    // "AB 12", would otherwise be able to shift the fields, with 12 read as the gold.
    if (!ParseGiftCode(value, gift) || gift.code != args[2])
      throw AdminError("usage: gift add CODE GOLD [ITEM:COUNT ...] [per_role|per_account] (a code of 1 to 32 "
                       "printable bytes, at most 5 items with counts of 1 or more)");
    for (const auto& [itemId, count] : gift.items)
      if (!data_.item(itemId)) throw AdminError("no item " + std::to_string(itemId) + " in the item table");
    // Looks in the config and the store, then still heeds the result of the insert itself.
    if (findGiftCode(gift.code) || !admin_.addGiftCode(gift, WallSeconds()))
      throw AdminError("that gift code exists already");
    // Names the gold and the number of items but not the code, because this line is also written
    // to the log.
    return "gift code added: " + std::to_string(gift.gold) + " gold, " + std::to_string(gift.items.size()) +
           " item(s)\n";
  }
  if (args.size() == 3 && args[1] == "remove") {
    // Config codes are tested first, so the operator learns where such a code has to be removed.
    if (std::any_of(cfg_.giftCodes.begin(), cfg_.giftCodes.end(), [&](const GiftCode& g) { return g.code == args[2]; }))
      throw AdminError("that gift code comes from the config file; remove it there and reload");
    if (!admin_.removeGiftCode(args[2])) throw AdminError("no such gift code");
    return "gift code removed\n";
  }
  throw AdminError("usage: gift add CODE GOLD [ITEM:COUNT ...] [per_role|per_account] | gift remove CODE");
}

void GameServer::adminBackup(uint64_t request, const std::vector<std::string>& args) {
  if (args.size() != 2) throw AdminError("usage: backup FILE");
  std::string error;
  const auto started = Clock::now();
  // The callback runs after this function has returned, so it captures copies of the request id,
  // start time and file name. `error` is a local for the case that start refuses, and must not be
  // used by the callback.
  const bool ok = backup_.start(opt_.dbPath, args[1],
                                [this, request, started, file = args[1]](bool done, const std::string& message) {
                                  const double s = std::chrono::duration<double>(Clock::now() - started).count();
                                  eng::Log("admin: backup to %s %s (%.2f s)%s%s", file.c_str(),
                                           done ? "written" : "failed", s, done ? "" : ": ", message.c_str());
                                  // The copy can finish when the admin socket is already gone; the
                                  // result is then only in the log.
                                  if (!adminSocket_) return;
                                  if (done) adminSocket_->answer(request, true, "backup written to " + file + "\n");
                                  else adminSocket_->answer(request, false, "backup failed: " + message);
                                },
                                error);
  // Becomes the refusal that onAdmin logs and answers.
  if (!ok) throw AdminError(error);
}

std::string GameServer::adminStats() {
  int inWorld = 0, loggedIn = 0;
  for (const auto& [id, c] : conns_) {
    // Closing connections are left out of logged_in and in_world but are still part of
    // "connections", which is the size of the whole map.
    if (c->closing) continue;
    loggedIn += c->loggedIn() ? 1 : 0;
    inWorld += c->entered ? 1 : 0;
  }
  const int64_t now = WallSeconds();
  const auto up = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now() - startedAt_).count();
  std::string out;
  // One tab-separated pair per line. The casts in the calls below give std::to_string an exact
  // overload for each value.
  auto line = [&](const char* key, auto value) { out += std::string(key) + "\t" + std::to_string(value) + "\n"; };
  line("uptime_s", static_cast<long long>(up));
  line("connections", static_cast<long long>(conns_.size()));
  line("logged_in", loggedIn);
  line("in_world", inWorld);
  line("accounts", static_cast<long long>(admin_.accountCount()));
  line("roles", static_cast<long long>(admin_.roleCount()));
  line("bans_in_force", admin_.activeBans(now));
  line("hash_queue", static_cast<long long>(pendingHashes_.size()));
  line("commits", static_cast<unsigned long long>(commits()));
  line("fsyncs", static_cast<unsigned long long>(SyncCount()));
  line("logins", static_cast<unsigned long long>(counters_.logins));
  line("log_lines_held_back", static_cast<unsigned long long>(LogLimiter::heldBackTotal()));
  return out;
}

// Takes its gauges from the connections, queues and counters and makes no account, role or ban
// query, unlike adminStats. Closing connections count as connections but not as players online, as
// they do there.
std::string GameServer::metricsPage() {
  ServerGauges g;
  for (const auto& [id, c] : conns_) g.playersOnline += !c->closing && c->entered ? 1 : 0;
  g.connections = static_cast<int>(conns_.size());
  g.hashQueue = static_cast<int>(pendingHashes_.size());
  g.logLinesHeldBack = LogLimiter::heldBackTotal();
  g.commits = commits();
  g.fsyncs = SyncCount();
  return RenderMetrics(counters_, g);
}

}  // namespace srv
