#include "server/Storage.h"

#include <sodium.h>

#include "server/Text.h"

namespace srv {
namespace {

// An account has at most one role, by the UNIQUE on account_id. Accounts made from a device have
// no name, which the UNIQUE on name permits because SQLite treats NULLs as distinct.
const char* const kSchemaV1 = R"SQL(
CREATE TABLE meta (key TEXT PRIMARY KEY, value BLOB NOT NULL);
CREATE TABLE accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT UNIQUE,
  pass_hash TEXT,
  device_hash BLOB UNIQUE,
  created_at INTEGER NOT NULL
);
CREATE TABLE roles (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL UNIQUE REFERENCES accounts(id),
  name TEXT NOT NULL UNIQUE,
  pic INTEGER NOT NULL, sex INTEGER NOT NULL, last_words TEXT NOT NULL,
  map_id INTEGER NOT NULL, tili INTEGER NOT NULL, tili_max INTEGER NOT NULL,
  gold INTEGER NOT NULL, kills INTEGER NOT NULL, life_time INTEGER NOT NULL,
  lv INTEGER NOT NULL, exp INTEGER NOT NULL, hp INTEGER NOT NULL,
  max_hp INTEGER NOT NULL, attack INTEGER NOT NULL, defence INTEGER NOT NULL,
  hit INTEGER NOT NULL, miss INTEGER NOT NULL, attack_back INTEGER NOT NULL,
  attack_add INTEGER NOT NULL, attack_del INTEGER NOT NULL,
  w0_lv INTEGER NOT NULL, w0_exp INTEGER NOT NULL, w1_lv INTEGER NOT NULL, w1_exp INTEGER NOT NULL,
  w2_lv INTEGER NOT NULL, w2_exp INTEGER NOT NULL, w3_lv INTEGER NOT NULL, w3_exp INTEGER NOT NULL,
  state INTEGER NOT NULL, buffer_id INTEGER NOT NULL, buffer_time INTEGER NOT NULL,
  revive_count INTEGER NOT NULL, gold_one_day INTEGER NOT NULL, help_step INTEGER NOT NULL,
  bag_add INTEGER NOT NULL, last_doctor_at INTEGER NOT NULL,
  worn0 INTEGER NOT NULL, worn1 INTEGER NOT NULL, worn2 INTEGER NOT NULL,
  worn3 INTEGER NOT NULL, worn4 INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE bag_items (
  role_id INTEGER NOT NULL REFERENCES roles(id),
  slot INTEGER NOT NULL, item_id INTEGER NOT NULL, count INTEGER NOT NULL, equip_index INTEGER NOT NULL,
  PRIMARY KEY (role_id, slot)
);
CREATE TABLE equipment (
  role_id INTEGER NOT NULL REFERENCES roles(id),
  idx INTEGER NOT NULL, item_id INTEGER NOT NULL, grade INTEGER NOT NULL, durability INTEGER NOT NULL,
  attrib_type INTEGER NOT NULL, attrib_value INTEGER NOT NULL,
  add0_type INTEGER NOT NULL, add0_value INTEGER NOT NULL,
  add1_type INTEGER NOT NULL, add1_value INTEGER NOT NULL,
  add2_type INTEGER NOT NULL, add2_value INTEGER NOT NULL,
  PRIMARY KEY (role_id, idx)
);
)SQL";

// Version 2: the death record, kill streaks, the daily gold reset, and the
// tables of the world, combat and commerce rules. Worlds run on every version
// up to kSchemaVersion, so a shipped step never changes: a change to the
// schema is a new step at the end of migrate().
const char* const kSchemaV2 = R"SQL(
ALTER TABLE roles ADD COLUMN dead_type INTEGER NOT NULL DEFAULT -1;
ALTER TABLE roles ADD COLUMN dead_date INTEGER NOT NULL DEFAULT 0;
ALTER TABLE roles ADD COLUMN dead_time INTEGER NOT NULL DEFAULT 0;
ALTER TABLE roles ADD COLUMN dead_by TEXT NOT NULL DEFAULT '';
ALTER TABLE roles ADD COLUMN kill_streak INTEGER NOT NULL DEFAULT 0;
ALTER TABLE roles ADD COLUMN gold_day INTEGER NOT NULL DEFAULT 0;
CREATE TABLE attack_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  at_hhmmss INTEGER NOT NULL, map_id INTEGER NOT NULL,
  attacker TEXT NOT NULL, weapon TEXT NOT NULL, attacked TEXT NOT NULL,
  colour INTEGER NOT NULL, streak INTEGER NOT NULL, created_at INTEGER NOT NULL
);
CREATE TABLE traps (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  map_id INTEGER NOT NULL, item_id INTEGER NOT NULL, damage INTEGER NOT NULL,
  setter_role_id INTEGER NOT NULL, setter_name TEXT NOT NULL, created_at INTEGER NOT NULL
);
CREATE INDEX traps_by_map ON traps (map_id, id);
CREATE TABLE graves (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL, name TEXT NOT NULL, kills INTEGER NOT NULL,
  life_time INTEGER NOT NULL, lv INTEGER NOT NULL, died_at INTEGER NOT NULL
);
CREATE TABLE purchases (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  role_id INTEGER NOT NULL, product TEXT NOT NULL, gold INTEGER NOT NULL, at INTEGER NOT NULL
);
CREATE INDEX roles_by_kills ON roles (kills, id);
CREATE INDEX roles_by_life ON roles (life_time, id);
CREATE TABLE gift_redeemed (
  role_id INTEGER NOT NULL, code TEXT NOT NULL, at INTEGER NOT NULL,
  PRIMARY KEY (role_id, code)
);
)SQL";

// Version 4: gift codes are redeemed once per account unless a code says
// once per role, so each redemption keeps its account. Rows of roles already
// buried keep -1: their accounts are not known any more.
const char* const kSchemaV4 = R"SQL(
ALTER TABLE gift_redeemed ADD COLUMN account_id INTEGER NOT NULL DEFAULT -1;
UPDATE gift_redeemed
  SET account_id = COALESCE((SELECT account_id FROM roles WHERE roles.id = gift_redeemed.role_id), -1);
CREATE INDEX gift_redeemed_by_account ON gift_redeemed (account_id, code);
)SQL";

// Version 5: what operators add through the admin socket.
const char* const kSchemaV5 = R"SQL(
CREATE TABLE bans (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER, address INTEGER,
  reason TEXT NOT NULL, created_at INTEGER NOT NULL, until INTEGER NOT NULL, lifted_at INTEGER
);
CREATE INDEX bans_by_account ON bans (account_id);
CREATE INDEX bans_by_address ON bans (address);
CREATE TABLE admin_ledger (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  role_id INTEGER NOT NULL, item_id INTEGER NOT NULL, amount INTEGER NOT NULL,
  reason TEXT NOT NULL, at INTEGER NOT NULL
);
CREATE TABLE gift_codes (
  code TEXT PRIMARY KEY, gold INTEGER NOT NULL, items TEXT NOT NULL, per_role INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE announcements (id INTEGER PRIMARY KEY AUTOINCREMENT, text TEXT NOT NULL, created_at INTEGER NOT NULL);
)SQL";

// The role columns in one order, shared by insert, update and select.
// A role's identity is fixed when it is made; saves write only the rest, so
// they leave the name's unique index alone.
#define LW_ROLE_IDENTITY_COLS "name, pic, sex, "
// Must equal the number of names in LW_ROLE_IDENTITY_COLS, as the parameter positions of the state
// columns are worked out from it.
constexpr int kRoleIdentityCols = 3;
// BindRoleState and ReadRole go through these columns by position, so a new column needs a
// matching entry at the same place in both, and kRoleCols raised by one. UpdateSet splits the text
// at commas, so an entry has to be a bare column name.
#define LW_ROLE_STATE_COLS                                                             \
  "last_words, map_id, tili, tili_max, gold, kills, life_time, lv, exp, hp, "          \
  "max_hp, attack, defence, hit, miss, attack_back, attack_add, attack_del, "               \
  "w0_lv, w0_exp, w1_lv, w1_exp, w2_lv, w2_exp, w3_lv, w3_exp, "                            \
  "state, buffer_id, buffer_time, revive_count, gold_one_day, help_step, bag_add, "         \
  "last_doctor_at, worn0, worn1, worn2, worn3, worn4, "                                     \
  "dead_type, dead_date, dead_time, dead_by, kill_streak, gold_day"
#define LW_ROLE_COLS LW_ROLE_IDENTITY_COLS LW_ROLE_STATE_COLS
// Identity and state columns together: 3 + 45 = 48. It sets the number of placeholders in the
// insert and the position of the id in the update.
constexpr int kRoleCols = 48;

// Binds the columns that change over a role's life, starting at parameter `first`.
void BindRoleState(Statement& s, int first, const Role& r) {
  // Parameters are numbered from 1, and i moves on with every bound value, so the order of the
  // calls below is the order of the columns.
  int i = first;
  // Being generic, it passes each value on with its own type, and overload resolution then picks
  // the integer or the text bind.
  auto b = [&](auto v) { s.bind(i++, v); };
  b(std::string_view(r.lastWords));
  // The comma operator evaluates left to right, so the calls in a row like this one keep the
  // column order.
  b(r.mapId), b(r.tili), b(r.tiliMax), b(r.gold), b(r.kills), b(r.lifeTime), b(r.lv), b(r.exp), b(r.hp);
  const AttackInfo& a = r.attack;
  b(a.maxHp), b(a.attack), b(a.defence), b(a.hit), b(a.miss), b(a.attackBack), b(a.attackAdd), b(a.attackDel);
  // The columns w0_lv to w3_exp expect exactly four weapons here; another number would shift every
  // later value into the wrong column. The same holds for the five worn slots below.
  for (const auto& w : r.weapons) b(w.lv), b(w.exp);
  b(r.state), b(r.bufferId), b(r.bufferTime), b(r.reviveCount), b(r.goldOneDay), b(r.helpStep), b(r.bagAddNub);
  b(r.lastDoctorAt);
  for (int w : r.worn) b(w);
  b(r.deadType), b(r.deadDate), b(r.deadTime), b(std::string_view(r.deadBy)), b(r.killStreak), b(r.goldDay);
}

// Binds all the role columns, identity first.
void BindRole(Statement& s, int first, const Role& r) {
  s.bind(first, std::string_view(r.name)).bind(first + 1, r.pic).bind(first + 2, r.sex);
  // The state follows the three identity parameters: with first = 4, as in createRole, the name is
  // 4, pic 5, sex 6 and last_words 7.
  BindRoleState(s, first + kRoleIdentityCols, r);
}

// The mirror of BindRole for a SELECT of LW_ROLE_COLS. `first` is the column of the name, counted
// from 0, unlike bind parameters: loadRoleOfAccount passes 1 because the id is column 0. Text
// columns advance the same counter as the numbers, so no read can be moved or left out by itself.
void ReadRole(const Statement& s, int first, Role& r) {
  int i = first;
  auto n = [&] { return s.columnInt(i++); };
  r.name = s.columnText(i++);
  r.pic = static_cast<int>(n());
  r.sex = static_cast<int>(n());
  r.lastWords = s.columnText(i++);
  r.mapId = static_cast<int>(n());
  r.tili = static_cast<int>(n());
  r.tiliMax = static_cast<int>(n());
  r.gold = static_cast<uint32_t>(n());
  r.kills = static_cast<uint32_t>(n());
  r.lifeTime = static_cast<uint32_t>(n());
  r.lv = static_cast<int>(n());
  r.exp = static_cast<uint32_t>(n());
  r.hp = static_cast<int>(n());
  AttackInfo& a = r.attack;
  // The pointers stand in column order, from max_hp to attack_del; reordering them would swap the
  // stats without any error.
  for (int* f : {&a.maxHp, &a.attack, &a.defence, &a.hit, &a.miss, &a.attackBack, &a.attackAdd, &a.attackDel})
    *f = static_cast<int>(n());
  for (auto& w : r.weapons) {
    w.lv = static_cast<int>(n());
    w.exp = static_cast<uint32_t>(n());
  }
  for (int* f : {&r.state, &r.bufferId, &r.bufferTime, &r.reviveCount, &r.goldOneDay, &r.helpStep, &r.bagAddNub})
    *f = static_cast<int>(n());
  r.lastDoctorAt = n();
  for (int& w : r.worn) w = static_cast<int>(n());
  r.deadType = static_cast<int>(n());
  r.deadDate = static_cast<uint32_t>(n());
  r.deadTime = static_cast<uint32_t>(n());
  r.deadBy = s.columnText(i++);
  r.killStreak = static_cast<int>(n());
  r.goldDay = static_cast<int>(n());
}

// Placeholders(3) gives "?, ?, ?", and 0 gives an empty string.
std::string Placeholders(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += i ? ", ?" : "?";
  return s;
}

// Builds the SET list of the role update from the column list, so the two cannot drift apart:
// "last_words, map_id" becomes "last_words = ?, map_id = ?".
std::string UpdateSet() {
  std::string cols = LW_ROLE_STATE_COLS, out;
  size_t start = 0;
  while (start < cols.size()) {
    size_t comma = cols.find(',', start);
    // No comma follows the last column, so it runs to the end of the text; start then passes the
    // size and the loop ends.
    if (comma == std::string::npos) comma = cols.size();
    std::string c = cols.substr(start, comma - start);
    // Drops the space left after the previous comma.
    c.erase(0, c.find_first_not_of(' '));
    out += (out.empty() ? "" : ", ") + c + " = ?";
    start = comma + 1;
  }
  return out;
}

}  // namespace

// The statements kept prepared for the life of the storage. Preparing checks the tables and
// columns they name, so this can be built only after migrate() has brought the schema up to date.
struct Storage::Statements {
  explicit Statements(sqlite3* db)
      : begin(db, "BEGIN IMMEDIATE"),
        commit(db, "COMMIT"),
        savepoint(db, "SAVEPOINT req"),
        release(db, "RELEASE req"),
        rollbackTo(db, "ROLLBACK TO req"),
        touch(db, "UPDATE meta SET value = value WHERE key = 'device_salt'"),
        insertAccount(db, "INSERT INTO accounts (name, pass_hash, created_at) VALUES (?, ?, ?)"),
        accountByName(db, "SELECT id, pass_hash FROM accounts WHERE name = ?"),
        accountByDevice(db, "SELECT id FROM accounts WHERE device_hash = ?"),
        insertDevice(db, "INSERT INTO accounts (device_hash, created_at) VALUES (?, ?)"),
        insertRole(db, (std::string("INSERT INTO roles (account_id, created_at, name_key, " LW_ROLE_COLS
                                    ") VALUES (?, ?, ?, ") +
                        Placeholders(kRoleCols) + ")")
                           .c_str()),
        updateRole(db, ("UPDATE roles SET " + UpdateSet() + " WHERE id = ?").c_str()),
        roleOfAccount(db, "SELECT id, " LW_ROLE_COLS " FROM roles WHERE account_id = ?"),
        roleByName(db, "SELECT 1 FROM roles WHERE name = ? OR name_key = ?"),
        roleOfAccountExists(db, "SELECT 1 FROM roles WHERE account_id = ?"),
        upsertBag(db,
                  "INSERT INTO bag_items (role_id, slot, item_id, count, equip_index) VALUES (?, ?, ?, ?, ?) "
                  "ON CONFLICT (role_id, slot) DO UPDATE SET item_id = excluded.item_id, "
                  "count = excluded.count, equip_index = excluded.equip_index"),
        deleteBag(db, "DELETE FROM bag_items WHERE role_id = ? AND slot = ?"),
        bagOfRole(db, "SELECT slot, item_id, count, equip_index FROM bag_items WHERE role_id = ? ORDER BY slot"),
        upsertEquip(db,
                    "INSERT OR REPLACE INTO equipment (role_id, idx, item_id, grade, durability, attrib_type, "
                    "attrib_value, add0_type, add0_value, add1_type, add1_value, add2_type, add2_value) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        deleteEquip(db, "DELETE FROM equipment WHERE role_id = ? AND idx = ?"),
        equipOfRole(db,
                    "SELECT idx, item_id, grade, durability, attrib_type, attrib_value, add0_type, add0_value, "
                    "add1_type, add1_value, add2_type, add2_value FROM equipment WHERE role_id = ? ORDER BY idx") {}

  // Calls share these statements, so a method that may stop before the last row has to reset its
  // statement before returning: SQLite refuses new bindings on a query that is still between rows.
  Statement begin, commit, savepoint, release, rollbackTo, touch;
  Statement insertAccount, accountByName, accountByDevice, insertDevice;
  Statement insertRole, updateRole, roleOfAccount, roleByName, roleOfAccountExists;
  Statement upsertBag, deleteBag, bagOfRole, upsertEquip, deleteEquip, equipOfRole;
};

Storage::Storage(const std::string& path, const std::string& synchronous) : db_(path) {
  db_.execFixed("PRAGMA journal_mode = WAL");
  db_.execFixed(synchronous == "normal" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL");
  db_.execFixed("PRAGMA foreign_keys = ON");
  migrate();
  prepare();
}

// Defined here, where Statements is a complete type, so that the member holding it can be
// destroyed.
Storage::~Storage() = default;

// SQLite reports 0 for a database that never had a version set, which makes migrate() run from the
// first step.
int Storage::schemaVersion() {
  Statement s(db_.handle(), "PRAGMA user_version");
  return s.step() ? static_cast<int>(s.columnInt(0)) : 0;
}

// Brings the schema up one version at a time. The version is read once, so a new database (0)
// passes through all five steps, while one at version 3 takes only steps 4 and 5. Each step sets
// user_version inside its own transaction, so tables and number change together. If a step throws,
// the constructor fails and closing the connection rolls that step back.
void Storage::migrate() {
  const int version = schemaVersion();
  // Refused before any step runs, since this code does not know what a later schema holds.
  if (version > kSchemaVersion)
    throw SqlError("database schema version " + std::to_string(version) + " is newer than this server");
  if (version < 1) {
    db_.execFixed("BEGIN IMMEDIATE");
    db_.execFixed(kSchemaV1);
    // The salt is drawn once, with the first tables, and stored in the same transaction; later
    // starts read it back below.
    randombytes_buf(deviceSalt_.data(), deviceSalt_.size());
    Statement ins(db_.handle(), "INSERT INTO meta (key, value) VALUES ('device_salt', ?)");
    ins.bindBlob(1, deviceSalt_).run();
    db_.execFixed("PRAGMA user_version = 1");
    db_.execFixed("COMMIT");
  }
  if (version < 2) {
    db_.execFixed("BEGIN IMMEDIATE");
    db_.execFixed(kSchemaV2);
    db_.execFixed("PRAGMA user_version = 2");
    db_.execFixed("COMMIT");
  }
  if (version < 3) {
    // Names that read alike share a key; existing roles get theirs here. Old
    // look-alikes may share one, so the index is not unique: createRole checks.
    db_.execFixed("BEGIN IMMEDIATE");
    db_.execFixed("ALTER TABLE roles ADD COLUMN name_key TEXT NOT NULL DEFAULT ''");
    db_.execFixed("CREATE INDEX roles_by_name_key ON roles (name_key)");
    // The loop changes name_key alone, which this SELECT does not read, so updating rows during
    // the scan does not disturb it. Each run() also resets `set`, leaving it ready for the next
    // row.
    Statement all(db_.handle(), "SELECT id, name FROM roles");
    Statement set(db_.handle(), "UPDATE roles SET name_key = ? WHERE id = ?");
    while (all.step()) set.bind(1, NameSkeleton(all.columnText(1))).bind(2, all.columnInt(0)).run();
    db_.execFixed("PRAGMA user_version = 3");
    db_.execFixed("COMMIT");
  }
  if (version < 4) {
    db_.execFixed("BEGIN IMMEDIATE");
    db_.execFixed(kSchemaV4);
    db_.execFixed("PRAGMA user_version = 4");
    db_.execFixed("COMMIT");
  }
  if (version < 5) {
    db_.execFixed("BEGIN IMMEDIATE");
    db_.execFixed(kSchemaV5);
    db_.execFixed("PRAGMA user_version = 5");
    db_.execFixed("COMMIT");
  }
  // Later versions add their steps here, each in its own transaction.
  Statement salt(db_.handle(), "SELECT value FROM meta WHERE key = 'device_salt'");
  // Read on every start, even right after step 1 stored it, so a missing or damaged salt stops the
  // server here.
  if (!salt.step()) throw SqlError("database has no device salt");
  const std::string v = salt.columnText(0);
  // The copy below writes v.size() bytes into a fixed array, so the sizes have to agree first.
  if (v.size() != deviceSalt_.size()) throw SqlError("database device salt is damaged");
  std::copy(v.begin(), v.end(), deviceSalt_.begin());
}

// Loads the ranks from every stored role, so that rankPlace can answer without a query. Must
// follow migrate(), which may still be creating the tables read here.
void Storage::prepare() {
  st_ = std::make_unique<Statements>(db_.handle());
  Statement all(db_.handle(), "SELECT id, kills, life_time FROM roles");
  while (all.step())
    ranks_.set(all.columnInt(0), {static_cast<uint32_t>(all.columnInt(1)), static_cast<uint32_t>(all.columnInt(2))});
  // Closes the initial fill as a turn of its own, apart from the changes of the first real turn.
  ranks_.commitTurn();
}

// Does nothing when a turn is open, so beginRequest can call it every time and many requests share
// one commit. BEGIN IMMEDIATE takes the write lock at once: a busy database shows up here, after
// the wait of up to 2 seconds, and not halfway through a request. The flag is set last, so a
// failed BEGIN leaves no turn marked open.
void Storage::beginTurn() {
  if (inTurn_) return;
  st_->begin.run();
  inTurn_ = true;
}

// Does nothing without an open turn. If it throws, none of the turn's requests are stored,
// including those that endRequest accepted.
void Storage::commitTurn() {
  if (!inTurn_) return;
  // Lets a caller-supplied hook force a failed commit. It ends as a real failure does: transaction
  // and ranks rolled back, the turn closed, SqlError thrown.
  if (commitFault_ && commitFault_()) {
    inTurn_ = false;
    db_.execFixed("ROLLBACK");
    ranks_.rollbackTurn();
    throw SqlError("COMMIT failed (injected fault)");
  }
  try {
    st_->commit.run();
  } catch (const SqlError&) {
    // A COMMIT that failed may leave the transaction open: end it, so the next turn starts clean.
    inTurn_ = false;
    // Autocommit is off only while a transaction is open. If SQLite has already ended it, a
    // ROLLBACK would fail and its error would replace the one being handled.
    if (!sqlite3_get_autocommit(db_.handle())) db_.execFixed("ROLLBACK");
    ranks_.rollbackTurn();
    throw;
  }
  inTurn_ = false;
  // The ranks follow only after the database has committed, so they never keep values that were
  // not stored.
  ranks_.commitTurn();
}

// A running total since the connection opened: compare two readings to learn whether rows were
// written in between.
int64_t Storage::changes() { return sqlite3_total_changes64(db_.handle()); }

// The turn has to be open first: a SAVEPOINT outside a transaction starts one by itself, and its
// RELEASE would then commit that single request.
void Storage::beginRequest() {
  beginTurn();
  st_->savepoint.run();
  ranks_.beginRequest();
}

// ROLLBACK TO undoes the request's changes but leaves the savepoint in place, so RELEASE runs in
// both cases. If request 1 succeeds and request 2 fails, the turn still holds the changes of
// request 1.
void Storage::endRequest(bool ok) {
  if (!ok) {
    st_->rollbackTo.run();
    ranks_.rollbackRequest();
  }
  st_->release.run();
}

// Sets a value to itself: the data stays the same, yet SQLite counts the row as updated, so
// changes() goes up by one.
void Storage::touch() { st_->touch.run(); }

// Returns -1 for a name already in use. Without the lookup, the UNIQUE constraint would turn that
// ordinary case into an SqlError.
int64_t Storage::createAccount(std::string_view name, const std::string& passHash, int64_t now) {
  if (findAccountByName(name)) return -1;
  st_->insertAccount.bind(1, name).bind(2, passHash).bind(3, now).run();
  return db_.lastInsertId();
}

std::optional<AccountRow> Storage::findAccountByName(std::string_view name) {
  auto& s = st_->accountByName;
  s.bind(1, name);
  std::optional<AccountRow> row;
  if (s.step()) row = AccountRow{s.columnInt(0), s.columnText(1)};
  // The row holds copies by now, so the shared statement can be reset before returning.
  s.reset();
  return row;
}

std::optional<int64_t> Storage::findDeviceAccount(std::span<const uint8_t> deviceHash) {
  auto& s = st_->accountByDevice;
  s.bindBlob(1, deviceHash);
  std::optional<int64_t> id;
  if (s.step()) id = s.columnInt(0);
  s.reset();
  return id;
}

// Finds the account of the device or creates it, so calling it again with the same hash gives the
// same id.
int64_t Storage::deviceAccount(std::span<const uint8_t> deviceHash, int64_t now) {
  if (const auto id = findDeviceAccount(deviceHash)) return *id;
  st_->insertDevice.bindBlob(1, deviceHash).bind(2, now).run();
  return db_.lastInsertId();
}

// A name is taken if it matches exactly or if its NameSkeleton equals a stored key. The index on
// the key is not unique, so this check is what keeps look-alikes out.
bool Storage::roleNameTaken(std::string_view name) {
  auto& s = st_->roleByName;
  s.bind(1, name).bind(2, NameSkeleton(name));
  const bool taken = s.step();
  s.reset();
  return taken;
}

// Returns -1, with nothing written, if the account already has a role or the name is taken.
// Otherwise it stores the role, its bag and its equipment, and sets the new id in the caller's
// `role`. Several statements are involved, so call it inside a request if a failure should undo
// them together.
int64_t Storage::createRole(Role& role, int64_t now) {
  auto& exists = st_->roleOfAccountExists;
  exists.bind(1, role.accountId);
  const bool has = exists.step();
  exists.reset();
  if (has || roleNameTaken(role.name)) return -1;
  auto& s = st_->insertRole;
  s.bind(1, role.accountId).bind(2, now).bind(3, NameSkeleton(role.name));
  // Parameters 1 to 3 are the account, the time and the name key, so the 48 role columns fill 4 to
  // 51.
  BindRole(s, 4, role);
  s.run();
  // Read before the bag and equipment are saved, as their inserts would change the last insert id.
  // Those rows also need the role to exist, because foreign keys are enforced.
  role.id = db_.lastInsertId();
  ranks_.set(role.id, {role.kills, role.lifeTime});
  for (const auto& slot : role.bag) saveBagSlot(role.id, slot);
  for (const auto& rec : role.equips) saveEquip(role.id, rec);
  return role.id;
}

// Gives nullopt if the account has no role. Otherwise the bag comes back ordered by slot and the
// equipment by index.
std::optional<Role> Storage::loadRoleOfAccount(int64_t accountId) {
  auto& s = st_->roleOfAccount;
  s.bind(1, accountId);
  std::optional<Role> role;
  if (s.step()) {
    role.emplace();
    role->id = s.columnInt(0);
    role->accountId = accountId;
    ReadRole(s, 1, *role);
  }
  // Reset ahead of the early return, so the statement is free whether or not a role was found.
  s.reset();
  if (!role) return role;
  auto& b = st_->bagOfRole;
  b.bind(1, role->id);
  while (b.step()) {
    role->bag.push_back(BagSlot{static_cast<int>(b.columnInt(0)), static_cast<int>(b.columnInt(1)),
                                static_cast<int>(b.columnInt(2)), static_cast<int>(b.columnInt(3))});
  }
  b.reset();
  auto& e = st_->equipOfRole;
  e.bind(1, role->id);
  while (e.step()) {
    EquipRecord r;
    // Follows the column order of equipOfRole: six plain fields, then a type and a value for each
    // of the three additions.
    int i = 0;
    r.index = static_cast<int>(e.columnInt(i++));
    r.itemId = static_cast<int>(e.columnInt(i++));
    r.grade = static_cast<int>(e.columnInt(i++));
    r.durability = static_cast<int>(e.columnInt(i++));
    r.attribType = static_cast<int>(e.columnInt(i++));
    r.attribValue = static_cast<int>(e.columnInt(i++));
    for (auto& a : r.add) {
      a.type = static_cast<int>(e.columnInt(i++));
      a.value = static_cast<int>(e.columnInt(i++));
    }
    role->equips.push_back(r);
  }
  e.reset();
  return role;
}

// Writes the state columns alone: changes to name, pic or sex in `role` are not stored, nor are
// its bag and equipment, which go through saveBagSlot and saveEquip.
void Storage::saveRole(const Role& role) {
  auto& s = st_->updateRole;
  BindRoleState(s, 1, role);
  // The id comes after the state columns: 48 - 3 + 1 = 46.
  s.bind(kRoleCols - kRoleIdentityCols + 1, role.id);
  s.run();
  // An id that matches no row updates nothing without an error; the check keeps such a role out of
  // the ranks.
  if (sqlite3_changes(db_.handle()) > 0) ranks_.set(role.id, {role.kills, role.lifeTime});
}

// A negative itemId marks an empty slot, stored as no row at all; deleting one that is already
// absent does no harm. Any other item replaces what the slot held.
void Storage::saveBagSlot(int64_t roleId, const BagSlot& slot) {
  if (slot.itemId < 0) {
    st_->deleteBag.bind(1, roleId).bind(2, slot.slot).run();
    return;
  }
  st_->upsertBag.bind(1, roleId).bind(2, slot.slot).bind(3, slot.itemId).bind(4, slot.count).bind(5, slot.equipIndex).run();
}

// As with the bag, a negative itemId deletes the record. Otherwise the row with the same role and
// index is replaced whole, so `rec` must carry every field.
void Storage::saveEquip(int64_t roleId, const EquipRecord& rec) {
  if (rec.itemId < 0) {
    st_->deleteEquip.bind(1, roleId).bind(2, rec.index).run();
    return;
  }
  auto& s = st_->upsertEquip;
  int i = 1;
  // Taking long long widens the id and the int fields alike, so one integer bind serves them all.
  auto b = [&](long long v) { s.bind(i++, v); };
  b(roleId), b(rec.index), b(rec.itemId), b(rec.grade), b(rec.durability), b(rec.attribType), b(rec.attribValue);
  // Three additions give six values after the seven above, which fills the 13 parameters of the
  // statement.
  for (const auto& a : rec.add) b(a.type), b(a.value);
  s.run();
}

}  // namespace srv
