// Rankings, gold bought for money, the daily free gold and gift codes.
#include <algorithm>
#include <array>
#include <ctime>
#include <unordered_map>

#include "engine/Log.h"
#include "net/MsgCodec.h"
#include "server/Bag.h"
#include "server/GameServer.h"
#include "server/Gold.h"
#include "server/Outgoing.h"

namespace srv {
namespace {

struct GoldPackage {
  std::string_view product;
  uint32_t gold;
};

// The products the client sends after the host's payment service was paid.
constexpr std::array<GoldPackage, 3> kGoldPackages = {{
    {"wpay.gold1030", 1030},
    {"wpay.gold520", 520},
    {"wpay.gold120", 120},
}};

int64_t WallSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

// Today as yyyymmdd, in the server's local time.
int Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0: month 2 and day 5 add 305.
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// The start of `now`'s day in the server's local time, as unix seconds.
int64_t LocalMidnight(int64_t now) {
  const auto t = static_cast<std::time_t>(now);
  std::tm local{};
  localtime_r(&t, &local);
  local.tm_hour = local.tm_min = local.tm_sec = 0;
  local.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&local));
}

BodyWriter GoldAnswer(uint32_t id, int32_t result, uint32_t gold) {
  return body::Encode(id, body::ResultGold{result, gold});
}

}  // namespace

void GameServer::loadShops() {
  const std::string path = opt_.assetDir + "/ShopData.dat";
  if (!shops_.LoadShopLibDataBin(path.c_str())) eng::Log("server: cannot read %s; the shop sells nothing", path.c_str());
}

std::vector<RankEntry> GameServer::rankSnapshot(RankList list) {
  std::vector<RankEntry> entries = store_.rankTop(list, cfg_.rankMax);
  std::unordered_map<int64_t, size_t> at;
  for (size_t i = 0; i < entries.size(); ++i) at[entries[i].roleId] = i;
  // Online roles count their survival time up to now, not as last written.
  for (const auto& [id, conn] : conns_) {
    const Connection& c = *conn;
    if (!c.role || !c.entered || c.poisoned) continue;
    RankEntry e{c.role->id, c.role->name, c.role->state == 1 ? 1 : -1,
                list == kKillList ? c.role->kills : lifeTime(c)};
    if (const auto it = at.find(e.roleId); it != at.end()) entries[it->second] = std::move(e);
    else entries.push_back(std::move(e));
  }
  if (list == kLifeList)
    std::erase_if(entries, [](const RankEntry& e) { return e.value < kLifeListMinSeconds; });
  SortRanking(entries);
  if (entries.size() > static_cast<size_t>(cfg_.rankMax)) entries.resize(static_cast<size_t>(cfg_.rankMax));
  return entries;
}

std::shared_ptr<const std::vector<RankEntry>> GameServer::sharedRanking(RankList list) {
  // One list for every connection, built at most once per rank_snapshot_ms:
  // asking for rankings costs a page, however many clients ask how often.
  SharedRanking& shared = rankings_[list];
  const auto now = Clock::now();
  if (!shared.entries || now - shared.builtAt >= std::chrono::milliseconds(cfg_.rankSnapshotMs)) {
    shared.entries = std::make_shared<const std::vector<RankEntry>>(rankSnapshot(list));
    shared.builtAt = now;
  }
  return shared.entries;
}

int GameServer::rankPlace(const Connection& c, RankList list) {
  // A place follows the list's own rule: a role the list leaves out has none (-1).
  const Role& r = *c.role;
  const uint32_t value = list == kKillList ? r.kills : lifeTime(c);
  if (list == kLifeList && value < kLifeListMinSeconds) return -1;
  const int place = store_.rankPlace(list, r.id, value);
  return place > cfg_.rankMax ? -1 : place;
}

void GameServer::onRank(Connection& c, int list, int held) {
  const RankList which = list == 0 ? kKillList : kLifeList;
  auto& snapshot = c.rankSnapshot[which];
  // A list started from its top takes the shared one; later pages continue
  // the one it started with.
  if (held <= 0 || !snapshot) snapshot = sharedRanking(which);
  send(c, RankPage(which, *snapshot, held, cfg_.rankPage));
  if (static_cast<size_t>(std::max(held, 0)) + static_cast<size_t>(cfg_.rankPage) >= snapshot->size()) snapshot.reset();
}

bool GameServer::packageAllowed(Connection& c) {
  const int64_t roleId = c.role->id;
  const int64_t now = WallSeconds();
  const int64_t minute = now / 60;
  const int day = Today();
  if (!grantLimits_.known(roleId))
    grantLimits_.load(roleId, minute, store_.purchasesSince(roleId, minute * 60), day,
                      store_.purchasesSince(roleId, LocalMidnight(now)));
  const GrantLimits::Verdict verdict = grantLimits_.check(roleId, minute, day);
  if (verdict == GrantLimits::Verdict::RefusedFirst)
    connLog(c, "server: role %lld over its gold package limit (%d a minute, %d a day); refused, and further "
            "refusals of this window are not logged", static_cast<long long>(roleId), cfg_.buyGoldPerMinute,
            cfg_.buyGoldPerDay);
  return verdict == GrantLimits::Verdict::Allowed;
}

void GameServer::onBuyGold(Connection& c, std::string_view product) {
  const auto package = std::find_if(kGoldPackages.begin(), kGoldPackages.end(),
                                    [&](const GoldPackage& p) { return p.product == product; });
  if (!cfg_.buyGold || package == kGoldPackages.end()) {
    send(c, out::Result(MSG_STOC_IAP_Error, -1));
    return;
  }
  if (!packageAllowed(c)) {
    send(c, out::Result(MSG_STOC_IAP_Error, -1));
    return;
  }
  // The request carries no receipt: each one received is granted once, and
  // the ledger row goes with the gold in the same savepoint. Gold that
  // cannot be credited whole is refused, and nothing is recorded.
  Role& r = *c.role;
  if (!CreditGold(r, package->gold)) {
    connLog(c, "server: role %lld refused %u bought gold (over the gold limit)", static_cast<long long>(r.id),
            package->gold);
    send(c, out::Result(MSG_STOC_IAP_Error, -1));
    return;
  }
  store_.saveRole(r);
  store_.addPurchase(r.id, package->product, package->gold, WallSeconds());
  grantLimits_.granted(r.id, WallSeconds() / 60, Today());
  connLog(c, "server: role %lld bought %u gold", static_cast<long long>(r.id), package->gold);
  send(c, GoldAnswer(MSG_STOC_Buy_Gold_Result, 1, r.gold));
}

void GameServer::onBuyShop(Connection& c, int shopId) {
  Role& r = *c.role;
  const SShopLib* offer = nullptr;
  for (int i = 0; i < shops_.m_nShopCount && i < MAX_SHOP_NUB; ++i)
    if (shops_.m_ShopData[static_cast<size_t>(i)].m_nShopID == shopId) offer = &shops_.m_ShopData[static_cast<size_t>(i)];
  if (!offer || offer->m_nPrice < 0 || !data_.item(offer->m_nItemID)) {
    send(c, out::Result(MSG_STOC_Buy_Shop_Result, 0));
    return;
  }
  const auto price = static_cast<uint32_t>(offer->m_nPrice);
  if (r.gold < price) {
    send(c, out::Result(MSG_STOC_Buy_Shop_Result, -1));
    return;
  }
  // Drawn on a copy of the role's generator: a refusal leaves it as it was.
  Bag bag(r, data_);
  Rng rng = rngOf(r);
  if (!bag.Add(ItemGrant{offer->m_nItemID, 1, -1}, rng)) {
    send(c, out::Result(MSG_STOC_Buy_Shop_Result, -2));
    return;
  }
  rngOf(r) = rng;
  r.gold -= price;
  store_.saveRole(r);
  commitBag(c, bag.change());
  send(c, out::Gold(r));
  send(c, out::Result(MSG_STOC_Buy_Shop_Result, 1));
}

// Sets the day's claims rather than adding to them, so unused ones do not carry over. Returns true
// when the role changed, which leaves the saving to the caller.
bool GameServer::renewGoldDay(Role& r) {
  const int today = Today();
  if (r.goldDay == today) return false;
  r.goldDay = today;
  r.goldOneDay = cfg_.goldOneDayClaims;
  return true;
}

void GameServer::onGoldOneDay(Connection& c) {
  Role& r = *c.role;
  bool changed = renewGoldDay(r);
  int32_t result = 0;
  // A claim whose gold cannot be credited whole is refused and stays unused.
  if (r.goldOneDay > 0 && CreditGold(r, static_cast<uint32_t>(cfg_.goldOneDayAmount))) {
    --r.goldOneDay;
    changed = true;
    result = 1;
  }
  if (changed) store_.saveRole(r);
  send(c, GoldAnswer(MSG_STOC_Get_Gold_OneDay, result, r.gold));
}

void GameServer::onLibao(Connection& c, std::string_view code) {
  Role& r = *c.role;
  const auto gift = code.empty() || code.size() > GiftCode::kMaxBytes ? std::nullopt : findGiftCode(code);
  if (!gift) {
    send(c, out::Result(MSG_STOC_Libao_Error, -2));
    return;
  }
  if (store_.giftRedeemed(r, gift->code, gift->perRole)) {
    send(c, out::Result(MSG_STOC_Libao_Error, -3));
    return;
  }
  if (!GoldFits(r, gift->gold)) {
    connLog(c, "server: role %lld refused gift code gold (over the gold limit)", static_cast<long long>(r.id));
    send(c, out::Result(MSG_STOC_Libao_Error, -4));
    return;
  }
  std::vector<ItemGrant> items;
  for (const auto& [itemId, count] : gift->items) {
    if (!data_.item(itemId)) {
      connLog(c, "server: a gift code gives item %d, which the item table lacks", itemId);
      send(c, out::Result(MSG_STOC_Libao_Error, -2));
      return;
    }
    items.push_back(ItemGrant{itemId, count, -1});
  }
  Bag bag(r, data_);
  Rng rng = rngOf(r);
  if (!items.empty() && !bag.Add(items, rng)) {
    send(c, out::Result(MSG_STOC_Libao_Error, -1));
    return;
  }
  rngOf(r) = rng;
  // Once per account (or role) and code: the redemption row, the gold and the
  // items are one savepoint, so a retry after a lost answer finds the code used.
  store_.addGiftRedeemed(r, gift->code, WallSeconds());
  static_cast<void>(CreditGold(r, gift->gold));  // fits: checked before anything changed
  store_.saveRole(r);
  commitBag(c, bag.change());
  if (gift->gold > 0) send(c, out::Gold(r));
  body::Gift shown;
  for (size_t k = 0; k < shown.items.size() && k < gift->items.size(); ++k)
    shown.items[k] = {gift->items[k].first, gift->items[k].second};
  shown.gold = static_cast<int32_t>(gift->gold);
  send(c, body::Encode<MSG_STOC_Libao_Suc>(shown));
}

}  // namespace srv
