// The rules: what each request does, checked against the connection's account
// and role.
#include <ctime>
#include <vector>

#include <sodium.h>

#include "engine/Log.h"
#include "net/ChatRefusal.h"
#include "net/MsgCodec.h"
#include "server/Bag.h"
#include "server/GameServer.h"
#include "server/Outgoing.h"
#include "server/Text.h"

namespace srv {

namespace {

// Highest portrait number onCreateRole accepts; the lowest is 1.
constexpr int kPortraitMax = 68;

// Wall clock for times that are stored and compared after a restart, such as a role's last doctor
// visit; intervals within one run use Clock instead.
int64_t WallSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

// Takes one whole frame: reads the id, lets dispatch serve or refuse it, then counts the outcome.
// The steps report a refusal through requestResult_, so it is reset to Ok before each dispatch.
void GameServer::handleFrame(Connection& c, std::span<const uint8_t> body) {
  BodyReader in(body);
  const uint32_t id = in.u32();
  if (!in.ok()) {
    drop(c, "frame without a message id");
    return;
  }
  if (opt_.echo) return echoFrame(c, id, body);
  const auto read = Clock::now();
  requestResult_ = RequestResult::Ok;
  bool readable = true;
  guarded(c, [&] { readable = dispatch(c, id, in); });
  // A request that waits for a password check is timed until its answer.
  if (c.paused()) parkedSince_[c.id] = read;
  else turnRequests_.push_back(read);
  // Set after dispatch on purpose: a refusal step marks the request Refused before it decodes, and
  // a body that then fails to decode must be counted as Unreadable, not Refused.
  if (!readable) requestResult_ = RequestResult::Unreadable;
  counters_.request(id, requestResult_);
  if (!readable) {
    connLog(c, "server: message %u on connection %llu cannot be read", id, static_cast<unsigned long long>(c.id));
    drop(c, "unreadable message body");
  }
}

void GameServer::echoFrame(Connection& c, uint32_t id, std::span<const uint8_t> body) {
  BodyWriter w(id);
  // The first four bytes are the id, which the writer was already given, so only the rest is
  // copied. handleFrame has read that id successfully, so size() - 4 cannot wrap below zero.
  w.bytes(std::string_view(reinterpret_cast<const char*>(body.data()) + 4, body.size() - 4));
  send(c, w);
  if (!opt_.echoDurable) return;
  guarded(c, [&] { store_.touch(); });
  if (id == MSG_CTOS_Player_Info) c.entered = true;
  SFrame line;
  // The order of the conditions matters: only a chat message draws on the shared line budget, and
  // the frame is built only when the budget allowed it.
  if (id == MSG_CTOS_Chat && worldChat_.take(Clock::now(), cfg_.worldChatLinesPerS) &&
      BuildFrame(out::ChatLine("echo", "echo").body(), true, line))
    broadcast(line, &c);
}

// The dispatch table: one row per request, with the state it needs, the
// step that reads its body and serves it, and the step that reads its body
// and answers its refusal when the state is missing (or it is never served).
class RouteTable {
 public:
  using Step = bool (*)(GameServer&, Connection&, BodyReader&);
  // What the connection must have done first.
  enum class Need { Nothing, Login, World };
  struct Route {
    uint32_t id;
    Need need;
    Step serve;   // null: never served
    Step refuse;  // null: never refused
  };

  // Scans the rows in order and returns the first match, so a second row with the same id would
  // never be reached. Null means the id is unknown.
  static const Route* Find(uint32_t id) {
    for (const Route& r : Rows())
      if (r.id == id) return &r;
    return nullptr;
  }

 private:
  // Reads the body of `Id` strictly and hands it to f(server, connection, body).
  template <uint32_t Id, class F>
  static Step Serve(F) {
    // The argument f serves only to deduce its type; F{} makes a fresh one inside. That keeps this
    // lambda free of captures, so it converts to the plain function pointer Step. A handler passed
    // here must therefore capture nothing itself.
    return [](GameServer& s, Connection& c, BodyReader& in) {
      body::BodyOfT<Id> b;
      // False travels back through dispatch to handleFrame, which drops the connection; the
      // handler never sees a half-read body.
      if (!body::Decode(in, b)) return false;
      F{}(s, c, b);
      return true;
    };
  }
  // A refusal: the body is still read; f(server, connection, body) answers.
  template <uint32_t Id, class F>
  static Step Refuse(F) {
    return [](GameServer& s, Connection& c, BodyReader& in) {
      // Marked before the body is read; handleFrame replaces it with Unreadable when the decoding
      // fails.
      s.requestResult_ = RequestResult::Refused;
      body::BodyOfT<Id> b;
      if (!body::Decode(in, b)) return false;
      F{}(s, c, b);
      return true;
    };
  }
  // A refusal answered with one code.
  template <uint32_t Id, uint32_t AnswerId, int32_t Code>
  static Step Answer() {
    // The answer id and the code are template parameters because the lambda may not capture them:
    // Refuse needs a function object it can create from its type alone.
    return Refuse<Id>(
        [](GameServer& s, Connection& c, auto&) { s.send(c, out::Result(AnswerId, Code)); });
  }
  // A refusal with no answer.
  template <uint32_t Id>
  static Step Silent() {
    return Refuse<Id>([](GameServer&, Connection&, auto&) {});
  }
  // A login this server does not offer: counted as unusable in every state.
  template <uint32_t Id>
  static Step OtherLogin() {
    // Stands in the serve column of a row that needs nothing, so dispatch returns before its own
    // noteUnusable call and the login is counted once. Going through Answer also marks the request
    // Refused.
    return [](GameServer& s, Connection& c, BodyReader& in) {
      s.noteUnusable(c);
      return Answer<Id, MSG_STOC_Login_JY_Error, -1>()(s, c, in);
    };
  }

  static const std::vector<Route>& Rows();
};

const std::vector<RouteTable::Route>& RouteTable::Rows() {
  using N = Need;
  // The password's copy in the body is wiped once the handler has taken it.
  static const auto wipe = [](body::Account& b) {
    // sodium_memzero is used because the compiler may drop a plain memset on a buffer that is not
    // read again. The lambda is static so that the handlers below can call it without capturing
    // it.
    sodium_memzero(b.password.data(), b.password.size());
  };
  // Built once, on the first call, and shared by all connections. A row with Need::Nothing is
  // always met, so its refuse step can stay null; a row with a null serve step ends in its refuse
  // step whatever the state.
  static const std::vector<Route> rows = {
      // Account and entry.
      {MSG_CTOS_User_Register, N::Nothing,
       Serve<MSG_CTOS_User_Register>([](GameServer& s, Connection& c, body::Account& b) {
         s.onRegister(c, b.account, b.password);
         wipe(b);
       }),
       nullptr},
      {MSG_CTOS_UserLogOn, N::Nothing,
       Serve<MSG_CTOS_UserLogOn>([](GameServer& s, Connection& c, body::Account& b) {
         s.onLogin(c, b.account, b.password);
         wipe(b);
       }),
       nullptr},
      {MSG_CTOS_MacAddr_UserLogOn, N::Nothing,
       Serve<MSG_CTOS_MacAddr_UserLogOn>(
           [](GameServer& s, Connection& c, body::OneText& b) { s.onDeviceLogin(c, b.text); }),
       nullptr},
      {MSG_CTOS_Get_Pass, N::Nothing,
       Serve<MSG_CTOS_Get_Pass>(
           [](GameServer& s, Connection& c, body::OneText& b) { s.onGetPass(c, b.text); }),
       nullptr},
      {MSG_CTOS_ADDGameConnect, N::Nothing,
       Serve<MSG_CTOS_ADDGameConnect>([](GameServer& s, Connection& c, body::Empty&) {
         s.send(c, out::Result(MSG_STOC_AddGameConnect_Result, 1));
       }),
       nullptr},
      {MSG_CTOS_Quit, N::Nothing,
       Serve<MSG_CTOS_Quit>(
           [](GameServer& s, Connection& c, body::Empty&) { s.closeAfterAnswers(c); }),
       nullptr},
      {MSG_CTOS_Leave, N::Nothing,
       Serve<MSG_CTOS_Leave>(
           [](GameServer& s, Connection& c, body::Empty&) { s.closeAfterAnswers(c); }),
       nullptr},
      {MSG_CTOS_Login_JY, N::Nothing, OtherLogin<MSG_CTOS_Login_JY>(), nullptr},
      {MSG_CTOS_Login_FB, N::Nothing, OtherLogin<MSG_CTOS_Login_FB>(), nullptr},
      {MSG_CTOS_Player_Create_Info, N::Login,
       Serve<MSG_CTOS_Player_Create_Info>([](GameServer& s, Connection& c, body::CreateRole& b) {
         s.onCreateRole(c, b.pic, b.sex, b.name, b.lastWords);
       }),
       Answer<MSG_CTOS_Player_Create_Info, MSG_STOC_Player_Create_Result, 0>()},
      {MSG_CTOS_Player_Info, N::Login,
       Serve<MSG_CTOS_Player_Info>(
           [](GameServer& s, Connection& c, body::Empty&) { s.onEnter(c); }),
       Silent<MSG_CTOS_Player_Info>()},
      {MSG_CTOS_GetPlayerList, N::World, nullptr, Silent<MSG_CTOS_GetPlayerList>()},

      // The world: the role, its bag, travel and fights.
      {MSG_CTOS_Player_Bag, N::World,
       Serve<MSG_CTOS_Player_Bag>([](GameServer& s, Connection& c, body::Empty&) { s.sendBag(c); }),
       Silent<MSG_CTOS_Player_Bag>()},
      {MSG_CTOS_Scene_Player_Nub, N::World,
       Serve<MSG_CTOS_Scene_Player_Nub>(
           [](GameServer& s, Connection& c, body::Empty&) { s.sendScenePlayerNub(c); }),
       Silent<MSG_CTOS_Scene_Player_Nub>()},
      {MSG_CTOS_State, N::World,
       Serve<MSG_CTOS_State>(
           [](GameServer& s, Connection& c, body::Value& b) { s.onState(c, b.value); }),
       Silent<MSG_CTOS_State>()},
      {MSG_CTOS_Doctor, N::World,
       Serve<MSG_CTOS_Doctor>([](GameServer& s, Connection& c, body::Empty&) { s.onDoctor(c); }),
       Silent<MSG_CTOS_Doctor>()},
      {MSG_CTOS_Help_Item_Use, N::World,
       Serve<MSG_CTOS_Help_Item_Use>(
           [](GameServer& s, Connection& c, body::Empty&) { s.onHelpItemUse(c); }),
       Silent<MSG_CTOS_Help_Item_Use>()},
      {MSG_CTOS_Help_Equip_Use, N::World,
       Serve<MSG_CTOS_Help_Equip_Use>(
           [](GameServer& s, Connection& c, body::Empty&) { s.onHelpEquipUse(c); }),
       Silent<MSG_CTOS_Help_Equip_Use>()},
      {MSG_CTOS_Chat, N::World,
       Serve<MSG_CTOS_Chat>(
           [](GameServer& s, Connection& c, body::OneText& b) { s.onChat(c, b.text); }),
       Refuse<MSG_CTOS_Chat>([](GameServer& s, Connection& c, auto&) {
         s.send(c, body::Encode<MSG_STOC_Chat_Error>({}));  // no code: the client's fallback text
       })},
      {MSG_CTOS_Item_Del, N::World,
       Serve<MSG_CTOS_Item_Del>([](GameServer& s, Connection& c, body::ItemDel& b) {
         s.onItemDel(c, b.slot, b.item);  // the count is not read: the whole slot goes
       }),
       Answer<MSG_CTOS_Item_Del, MSG_STOC_Item_Del_Error, 0>()},
      {MSG_CTOS_Item_User, N::World,
       Serve<MSG_CTOS_Item_User>(
           [](GameServer& s, Connection& c, body::Value& b) { s.onItemUse(c, b.value); }),
       Refuse<MSG_CTOS_Item_User>([](GameServer& s, Connection& c, auto&) {
         s.send(c, body::Encode<MSG_STOC_Item_User>({0, -1, 0, 0}));
       })},
      {MSG_CTOS_Equip_Culture, N::World,
       Serve<MSG_CTOS_Equip_Culture>(
           [](GameServer& s, Connection& c, body::Value& b) { s.onCulture(c, b.value); }),
       Answer<MSG_CTOS_Equip_Culture, MSG_STOC_Equip_Culture, 0>()},
      {MSG_CTOS_Equip_Syn, N::World,
       Serve<MSG_CTOS_Equip_Syn>(
           [](GameServer& s, Connection& c, body::Pair& b) { s.onSynth(c, b.first, b.second); }),
       Answer<MSG_CTOS_Equip_Syn, MSG_STOC_Equip_Syn_Result, 0>()},
      {MSG_CTOS_Bag_AddNub, N::World,
       Serve<MSG_CTOS_Bag_AddNub>(
           [](GameServer& s, Connection& c, body::Empty&) { s.onBagAddNub(c); }),
       Answer<MSG_CTOS_Bag_AddNub, MSG_STOC_Bag_AddNub, 0>()},
      {MSG_CTOS_Map_Search, N::World,
       Serve<MSG_CTOS_Map_Search>(
           [](GameServer& s, Connection& c, body::Empty&) { s.onSearch(c); }),
       Answer<MSG_CTOS_Map_Search, MSG_STOC_Map_Search_Error, -2>()},
      {MSG_CTOS_Move, N::World,
       Serve<MSG_CTOS_Move>(
           [](GameServer& s, Connection& c, body::Value& b) { s.onMove(c, b.value); }),
       Refuse<MSG_CTOS_Move>([](GameServer& s, Connection& c, auto&) {
         // Answers with the area the role is still in, so a refused move leaves the client with a
         // valid place. A logged-in role that has not entered the world yet already has one;
         // without a role it is 0.
         s.send(c, body::Encode<MSG_STOC_Player_Move>({-1, c.role ? c.role->mapId : 0}));
       })},
      {MSG_CTOS_Touch_Item_Pick, N::World,
       Serve<MSG_CTOS_Touch_Item_Pick>(
           [](GameServer& s, Connection& c, body::Empty&) { s.onItemPick(c); }),
       Answer<MSG_CTOS_Touch_Item_Pick, MSG_STOC_Touch_Item_Pick_Result, -2>()},
      {MSG_CTOS_Rank, N::World,
       Serve<MSG_CTOS_Rank>(
           [](GameServer& s, Connection& c, body::Pair& b) { s.onRank(c, b.first, b.second); }),
       Refuse<MSG_CTOS_Rank>([](GameServer& s, Connection& c, body::Pair& b) {
         // The requested list is folded to the two values the answer uses: 0 stays 0, and any
         // other number, say 5, becomes 1.
         s.send(c, body::Encode<MSG_STOC_Rank>(
                       {b.first == 0 ? 0 : 1, {}, 1}));  // an empty, complete page
       })},
      {MSG_CTOS_Buy_Gold, N::World,
       Serve<MSG_CTOS_Buy_Gold>(
           [](GameServer& s, Connection& c, body::OneText& b) { s.onBuyGold(c, b.text); }),
       Answer<MSG_CTOS_Buy_Gold, MSG_STOC_IAP_Error, -1>()},
      {MSG_CTOS_Libao, N::World,
       Serve<MSG_CTOS_Libao>(
           [](GameServer& s, Connection& c, body::OneText& b) { s.onLibao(c, b.text); }),
       Answer<MSG_CTOS_Libao, MSG_STOC_Libao_Error, -2>()},
      {MSG_CTOS_Get_Gold_OneDay, N::World,
       Serve<MSG_CTOS_Get_Gold_OneDay>(
           [](GameServer& s, Connection& c, body::Empty&) { s.onGoldOneDay(c); }),
       Refuse<MSG_CTOS_Get_Gold_OneDay>([](GameServer& s, Connection& c, auto&) {
         // The second value is the role's unchanged gold, or 0 while no role is loaded.
         s.send(c, body::Encode<MSG_STOC_Get_Gold_OneDay>({0, c.role ? c.role->gold : 0}));
       })},
      {MSG_CTOS_Buy_Shop, N::World,
       Serve<MSG_CTOS_Buy_Shop>(
           [](GameServer& s, Connection& c, body::Value& b) { s.onBuyShop(c, b.value); }),
       Answer<MSG_CTOS_Buy_Shop, MSG_STOC_Buy_Shop_Result, 0>()},
      {MSG_CTOS_Revive, N::World,
       Serve<MSG_CTOS_Revive>([](GameServer& s, Connection& c, body::Empty&) { s.onRevive(c); }),
       Silent<MSG_CTOS_Revive>()},
      {MSG_CTOS_Touch_Attack, N::World,
       Serve<MSG_CTOS_Touch_Attack>(
           [](GameServer& s, Connection& c, body::Empty&) { s.onAttack(c); }),
       Silent<MSG_CTOS_Touch_Attack>()},
      {MSG_CTOS_Cancel_Attack, N::World,
       Serve<MSG_CTOS_Cancel_Attack>(
           [](GameServer& s, Connection& c, body::Empty&) { s.onCancelAttack(c); }),
       Silent<MSG_CTOS_Cancel_Attack>()},
      {MSG_CTOS_Drop_Item_Pick, N::World,
       Serve<MSG_CTOS_Drop_Item_Pick>(
           [](GameServer& s, Connection& c, body::Value& b) { s.onDropPick(c, b.value); }),
       Silent<MSG_CTOS_Drop_Item_Pick>()},
      {MSG_CTOS_Player_Dead_Forever, N::World,
       Serve<MSG_CTOS_Player_Dead_Forever>(
           [](GameServer& s, Connection& c, body::Empty&) { s.onDeadForever(c); }),
       Answer<MSG_CTOS_Player_Dead_Forever, MSG_STOC_Player_Dead_Forever, 0>()},
      {MSG_CTOS_Attack_List, N::World,
       Serve<MSG_CTOS_Attack_List>(
           [](GameServer& s, Connection& c, body::Value& b) { s.onAttackList(c, b.value); }),
       Answer<MSG_CTOS_Attack_List, MSG_STOC_Attack_List_End, 1>()},

      // Not served: the store's own purchase flow and the promotion codes.
      {MSG_CTOS_IAP_GoldID, N::World, nullptr,
       Answer<MSG_CTOS_IAP_GoldID, MSG_STOC_IAP_Error, -1>()},
      {MSG_CTOS_IAP, N::World, nullptr, Answer<MSG_CTOS_IAP, MSG_STOC_IAP_Error, -1>()},
      {MSG_CTOS_WX_Send, N::World, nullptr,
       Refuse<MSG_CTOS_WX_Send>([](GameServer& s, Connection& c, body::Value& b) {
         // The requested value is sent back unchanged beside the 0.
         s.send(c, body::Encode<MSG_STOC_WX_Add_Gold>({0, b.value}));
       })},
      {MSG_CTOS_Promote_Bind, N::World, nullptr,
       Answer<MSG_CTOS_Promote_Bind, MSG_STOC_Promote_Bind_Result, 0>()},
  };
  return rows;
}

// A request is served when its row's state is met; otherwise its refusal
// answers it (and before login it counts as unusable). An ID without a row is
// logged, counted as unusable and ignored.
bool GameServer::dispatch(Connection& c, uint32_t id, BodyReader& in) {
  using Need = RouteTable::Need;
  const RouteTable::Route* row = RouteTable::Find(id);
  if (!row) {
    // An unknown id still returns true, which keeps the connection open; false is reserved for a
    // body that cannot be read.
    requestResult_ = RequestResult::Refused;
    connLog(c, "server: unknown message %u on connection %llu ignored", id,
            static_cast<unsigned long long>(c.id));
    noteUnusable(c);
    return true;
  }
  // World asks for three things: a login, a role and an entry through onEnter. A player who has
  // logged in with a role but has not yet sent MSG_CTOS_Player_Info passes Login rows only, so its
  // MSG_CTOS_Move gets the refusal.
  const bool met = row->need == Need::Nothing ||
                   (c.loggedIn() && (row->need == Need::Login || (c.role && c.entered)));
  // A row without a serve step falls through even when its state is met, which is how the requests
  // that are never served reach their refusal.
  if (row->serve && met) return row->serve(*this, c, in);
  // Counts only requests made before login; a logged-in player asking too early is refused without
  // being counted as unusable.
  if (!c.loggedIn()) noteUnusable(c);
  return row->refuse ? row->refuse(*this, c, in) : true;
}

// Quit and Leave queue no answer of their own, so the connection is put on dirty_ here to have the
// closing flag noticed. The dirty flag keeps its id from being listed twice.
void GameServer::closeAfterAnswers(Connection& c) {
  c.closeAfterFlush = true;
  if (!c.dirty) {
    c.dirty = true;
    dirty_.push_back(c.id);
  }
}

// Answers -1 for an unusable or taken name or a password of the wrong length, and 0 when the
// address has used up its new accounts or the hashing queue is full. The new account's id comes
// later, from finishHash.
void GameServer::onRegister(Connection& c, std::string_view account, std::string_view password) {
  int64_t result = -1;
  const bool validAccount = !account.empty() && static_cast<int>(account.size()) <= cfg_.accountMaxBytes &&
                            IsCleanText(account);
  const bool validPassword = static_cast<int>(password.size()) >= cfg_.passwordMinBytes &&
                             static_cast<int>(password.size()) <= cfg_.passwordMaxBytes;
  // The address's allowance is asked for last, so a malformed request or a taken name does not use
  // up one of its new accounts.
  if (validAccount && validPassword && !store_.findAccountByName(account)) {
    if (!newAccountAllowed(c)) return send(c, out::Result(MSG_STOC_UserRegister_Result, 0));
    // Answered when the pool has hashed the password (finishHash); 0 when it is too busy.
    PendingHash what;
    what.request = MSG_CTOS_User_Register;
    what.account = std::string(account);
    // True means the job is queued and the answer is finishHash's to send; answering here as well
    // would give the client two results for one request.
    if (startHash(c, HashJob::Kind::Hash, password, {}, std::move(what))) return;
    result = 0;
  }
  send(c, out::Result(MSG_STOC_UserRegister_Result, static_cast<int32_t>(result)));
}

// Checks what needs no hashing and leaves the password itself to checkWaitingLogin. Answers -3
// when this connection is already logged in, kBannedAnswer for a ban, -1 for an unknown account,
// -2 for a wrong password and 0 when busy.
void GameServer::onLogin(Connection& c, std::string_view account, std::string_view password) {
  auto answer = [&](int32_t r) { send(c, out::Result(MSG_STOC_UserLogOn_Result, r)); };
  if (c.loggedIn()) return answer(-3);
  // With -1 in place of an account this asks about the connection alone; a ban on the account is
  // looked up in bindAccount, after the password.
  if (banOf(c, -1)) return answer(kBannedAnswer);
  if (account.empty() || static_cast<int>(account.size()) > cfg_.accountMaxBytes) return answer(-1);
  const auto row = store_.findAccountByName(account);
  if (!row) return answer(-1);
  // A password longer than any that can be registered cannot be right, so it skips the hashing but
  // is treated as a wrong one in full: it counts toward the same limits and gets the same answer.
  if (static_cast<int>(password.size()) > cfg_.passwordMaxBytes) {
    PendingHash what;
    what.request = MSG_CTOS_UserLogOn;
    what.accountId = row->id;
    return loginChecked(c, what, false);
  }
  // The password view points into the message body, which is wiped as soon as this handler
  // returns, so a copy is kept. These three fields carry the login across a wait in
  // checkWaitingLogin.
  c.waitingPassword = Secret(password);
  c.waitingAccount = row->id;
  c.waitingHash = row->passHash;
  checkWaitingLogin(c);
}

// Called by onLogin and again by its own timer, until the wait is over. It then hands the password
// to the hashing pool and clears the waiting fields, whether or not the job was accepted.
void GameServer::checkWaitingLogin(Connection& c) {
  // After wrong passwords for this account or from this address the check
  // waits; the connection reads nothing meanwhile, so answers keep their order.
  const auto now = Clock::now();
  const auto wait = peers_.loginWait(c.addr, c.waitingAccount, now);
  if (wait > Clock::duration::zero()) {
    // The timer keeps the id, not the reference, because the connection may be gone when it fires;
    // find then returns null and nothing happens.
    const uint64_t id = c.id;
    // Rounded up, because a timer that fired early would find some wait left and start over: 0.4
    // ms becomes 1 ms, not 0.
    c.loginWaitTimer = loop_.addTimer(std::chrono::ceil<std::chrono::milliseconds>(wait), [this, id] {
      Connection* conn = find(id);
      if (!conn) return;
      // This timer has fired, so its id is cleared before the check runs again, which may store a
      // new one.
      conn->loginWaitTimer = 0;
      checkWaitingLogin(*conn);
      if (!conn->paused()) unpark(conn->id);  // answered at once (the hashing queue was full)
      // Reading goes on only when the check did not pause the connection again, either for another
      // wait or for the hashing pool.
      if (!conn->closing && !conn->paused()) resume(*conn);
    });
    updateInterest(c);
    return;
  }
  peers_.loginStarted(c.addr, c.waitingAccount, now);
  PendingHash what;
  what.request = MSG_CTOS_UserLogOn;
  what.accountId = c.waitingAccount;
  // Answered when the pool has checked the password (finishHash); 0 when it is too busy.
  const bool queued = startHash(c, HashJob::Kind::Verify, c.waitingPassword.view(), std::move(c.waitingHash), what);
  // Wiped at once in both cases. When the queue was full the client gets 0 and has to send the
  // whole login again.
  c.waitingPassword.wipe();
  c.waitingHash.clear();
  c.waitingAccount = -1;
  if (!queued) send(c, out::Result(MSG_STOC_UserLogOn_Result, 0));
}

// Shared by registration and first device logins, so both draw on the same hourly allowance of an
// address. A true result takes one from it; call it only when an account is about to be made.
bool GameServer::newAccountAllowed(Connection& c) {
  if (peers_.takeNewAccount(c.addr, Clock::now())) return true;
  connLog(c, "server: new account refused on connection %llu (more than %d an hour from its address)",
          static_cast<unsigned long long>(c.id), cfg_.newAccountsPerAddressPerHour);
  return false;
}

// Second half of a password login, reached from finishHash or straight from onLogin for an
// overlong password.
void GameServer::loginChecked(Connection& c, const PendingHash& what, bool passwordOk) {
  if (!passwordOk) {
    connLog(c, "server: wrong password for account %lld", static_cast<long long>(what.accountId));
    peers_.loginFailed(c.addr, what.accountId, Clock::now());
    send(c, out::Result(MSG_STOC_UserLogOn_Result, -2));
    // Counted before the comparison: with a limit of 3 the third wrong password closes the
    // connection. It closes after the flush, so the client still receives its -2.
    if (++c.loginFails >= cfg_.loginFailLimit) {
      counters_.refuse("login_fail_limit");
      c.closeAfterFlush = true;
    }
    return;
  }
  // The password was right, so this is reported even if bindAccount then refuses the login for a
  // ban or because the account is already online.
  peers_.loginSucceeded(what.accountId);
  bindAccount(c, what.accountId, MSG_STOC_UserLogOn_Result);
}

// Receives the pool's result for both kinds of job; what.request tells a login's check from a
// registration's hash. A job that failed is kept apart from one that ran and found the password
// wrong.
void GameServer::finishHash(Connection& c, const HashJob& job, const PendingHash& what) {
  guarded(c, [&] {
    if (what.request == MSG_CTOS_UserLogOn) {
      if (!job.failed) return loginChecked(c, what, job.ok);
      // Not checked, so no wrong password: answered as busy, and the client may try again.
      connLog(c, "server: password of account %lld not checked (hashing failed)", static_cast<long long>(what.accountId));
      return send(c, out::Result(MSG_STOC_UserLogOn_Result, 0));
    }
    // The name may have been taken while the password was hashed: createAccount says -1.
    const int64_t result = job.ok ? store_.createAccount(what.account, job.text, WallSeconds()) : 0;
    // Only a positive result is a new account's id; 0 and below are refusals and are passed to the
    // client as they are.
    if (result > 0) connLog(c, "server: account %lld registered", static_cast<long long>(result));
    send(c, out::Result(MSG_STOC_UserRegister_Result, static_cast<int32_t>(result)));
  });
}

// Logs in by device id, with no password and no trip through the hashing pool, so the answer is
// sent within this call. Only the salted hash of the id is used for the lookup.
void GameServer::onDeviceLogin(Connection& c, std::string_view deviceId) {
  if (c.loggedIn()) return send(c, out::Result(MSG_STOC_UserLogOn_Result, -3));
  if (deviceId.empty() || static_cast<int>(deviceId.size()) > cfg_.deviceIdMaxBytes)
    return send(c, out::Result(MSG_STOC_UserLogOn_Result, -1));
  if (banOf(c, -1)) return send(c, out::Result(MSG_STOC_UserLogOn_Result, kBannedAnswer));
  const DeviceHash h = HashDeviceId(store_.deviceSalt(), deviceId);
  // The allowance applies only to a device without an account, so a known device can log in again
  // however many accounts its address has made.
  if (!store_.findDeviceAccount(h) && !newAccountAllowed(c)) return send(c, out::Result(MSG_STOC_UserLogOn_Result, 0));
  bindAccount(c, store_.deviceAccount(h, WallSeconds()), MSG_STOC_UserLogOn_Result);
}

// Last step of each kind of login: ties the account to this connection and loads its role.
void GameServer::bindAccount(Connection& c, int64_t accountId, uint32_t answerId) {
  // An account can be online once. The newcomer is refused with -3 and the connection that already
  // holds the account is left alone.
  if (onlineAccounts_.count(accountId)) {
    send(c, out::Result(answerId, -3));
    return;
  }
  // Checked after the password, so a ban tells nothing to who lacks it.
  if (const auto ban = banOf(c, accountId)) {
    connLog(c, "server: login of account %lld refused (ban %lld)", static_cast<long long>(accountId),
            static_cast<long long>(ban->id));
    send(c, out::Result(answerId, kBannedAnswer));
    return;
  }
  ++counters_.logins;
  c.accountId = accountId;
  onlineAccounts_[accountId] = c.id;
  // The login has arrived in time, so its timer is cancelled; the id is zeroed so that it is not
  // cancelled again.
  if (c.loginTimer) loop_.cancelTimer(c.loginTimer), c.loginTimer = 0;
  if (auto role = store_.loadRoleOfAccount(accountId)) c.role = std::make_unique<Role>(std::move(*role));
  connLog(c, "server: account %lld logged in on connection %llu", static_cast<long long>(accountId),
          static_cast<unsigned long long>(c.id));
  // A role's id doubles as the success answer. -4 also means logged in, but without a role, so
  // MSG_CTOS_Player_Create_Info is the way on.
  send(c, out::Result(answerId, c.role ? static_cast<int32_t>(c.role->id) : -4));
}

void GameServer::onGetPass(Connection& c, std::string_view account) {
  std::optional<AccountRow> row;
  if (!account.empty() && static_cast<int>(account.size()) <= cfg_.accountMaxBytes)
    row = store_.findAccountByName(account);
  // No mail leaves this server: the request is only recorded.
  if (row) connLog(c, "server: password recovery requested for account %lld", static_cast<long long>(row->id));
  else connLog(c, "server: password recovery requested for an unknown account");
  send(c, out::Result(MSG_STOC_Get_Pass_Result, row ? 1 : 0));
}

// Fills in a starting role in memory only. It has no id yet; onCreateRole stores it and keeps it
// on the connection.
Role GameServer::newRole(int64_t accountId, int pic, int sex, std::string_view name,
                         std::string_view lastWords) const {
  Role r;
  r.accountId = accountId;
  r.name = std::string(name);
  r.pic = pic;
  r.sex = sex;
  r.lastWords = std::string(lastWords);
  r.mapId = cfg_.startMap;
  r.tili = cfg_.startTiLi;
  r.tiliMax = cfg_.startTiLiMax;
  r.gold = static_cast<uint32_t>(cfg_.startGold);
  r.hp = cfg_.startHp;
  r.attack = AttackInfo{cfg_.startHp, cfg_.startAttack, cfg_.startDefence, cfg_.startHit, cfg_.startMiss, 0, 0, 0};
  for (auto& w : r.weapons) w = WeaponLevel{1, 0};
  r.helpStep = cfg_.startHelpStep;

  // Slot 0 holds the weapon the tutorial puts on; the tutorial item follows.
  const SItemData* weapon = cfg_.startWeaponItem >= 0 ? data_.item(cfg_.startWeaponItem) : data_.firstWeapon();
  // A configured item id is used even if the item table does not know it; the weapon then has an
  // attribute value of 0. Without a configured id and without any weapon in the table this is -1,
  // and the role starts unarmed.
  const int weaponId = cfg_.startWeaponItem >= 0 ? cfg_.startWeaponItem : (weapon ? weapon->m_nID : -1);
  if (weaponId >= 0) {
    EquipRecord e;
    e.index = 0;
    e.itemId = weaponId;
    e.grade = 1;
    e.durability = cfg_.startWeaponDurability;
    e.attribType = 1;  // attack
    e.attribValue = weapon ? weapon->m_nAttribValue : 0;
    r.equips.push_back(e);
    // The last 0 points at the equip record above by its index; the tutorial item below has -1
    // there because it has no record.
    r.bag.push_back(BagSlot{0, weaponId, 1, 0});
  }
  if (cfg_.tutorialItem >= 0)
    r.bag.push_back(BagSlot{static_cast<int>(r.bag.size()), cfg_.tutorialItem, 1, -1});
  return r;
}

// Checks the fields in order and answers the first that fails: -3 when the account has a role
// already, -1 for a name that is unusable or taken, -2 for the portrait, the sex or the last
// words. Success answers with the role's id.
void GameServer::onCreateRole(Connection& c, int pic, int sex, std::string_view name, std::string_view lastWords) {
  auto answer = [&](int32_t r) { send(c, out::Result(MSG_STOC_Player_Create_Result, r)); };
  if (c.role) return answer(-3);
  // Stored and shown in its NFKC form; look-alikes of a taken name are taken too (createRole).
  const auto normalName = NormalizeRoleName(name, static_cast<size_t>(cfg_.roleNameMaxBytes));
  if (!normalName) return answer(-1);
  if (pic < 1 || pic > kPortraitMax || (sex != 0 && sex != 1)) return answer(-2);
  if (static_cast<int>(lastWords.size()) > cfg_.lastWordsMaxBytes || !IsCleanText(lastWords, true)) return answer(-2);
  Role r = newRole(c.accountId, pic, sex, *normalName, lastWords);
  if (r.equips.empty()) connLog(c, "server: no starting weapon (the item table has none)");
  renewGoldDay(r);  // stored with the role, so its first entry has nothing to save
  // The store has the last word on the name. r.id is read only after this call, since newRole
  // leaves it unset.
  if (store_.createRole(r, WallSeconds()) < 0) return answer(-1);
  connLog(c, "server: role %lld created for account %lld", static_cast<long long>(r.id),
          static_cast<long long>(c.accountId));
  c.role = std::make_unique<Role>(std::move(r));
  answer(static_cast<int32_t>(c.role->id));
}

// Sends the client the full state of its role. A repeated request sends everything again, but the
// entry itself, with its area count and timers, happens once per connection.
void GameServer::onEnter(Connection& c) {
  if (!c.role) {
    send(c, body::Encode<MSG_STOC_Player_Create>({}));  // the client opens role creation
    return;
  }
  Role& r = *c.role;
  if (!c.entered) {
    c.entered = true;
    c.enteredAt = Clock::now();
    // The range check guards the index, since a stored area may lie outside the counted ones; such
    // a role enters without being counted.
    if (r.mapId >= 0 && r.mapId < kMapAreas) ++mapCounts_[r.mapId];
    // A role stored asleep goes on sleeping: without a new timer here it would gain nothing until
    // its state changed.
    if (r.state == 2) {
      stopSleepTimer(c);
      const uint64_t id = c.id;
      c.sleepTimer = loop_.addTimer(std::chrono::milliseconds(cfg_.sleepTickMs), [this, id] { sleepTick(id); });
    }
  }
  if (renewGoldDay(r)) store_.saveRole(r);
  send(c, out::PlayerInfo(r, lifeTime(c), rankPlace(c, kKillList), rankPlace(c, kLifeList)));
  send(c, out::AttackInfoBody(r));
  sendBag(c);
  for (int k = 0; k < kWeaponKinds; ++k) send(c, out::WeaponLevel(k, r.weapons[static_cast<size_t>(k)]));
  sendScenePlayerNub(c);
  const auto lines = announcementLines();
  for (size_t i = 0; i < lines.size(); ++i) send(c, out::ServerGG(0, static_cast<int>(i), lines[i]));
  send(c, body::Encode<MSG_STOC_Player_EnterGame>({}));
}

void GameServer::sendBag(Connection& c) {
  const Role& r = *c.role;
  // Every slot, the empty ones too: the client keeps what a resend does not name.
  for (size_t first = 0; first < static_cast<size_t>(kBagSlots); first += out::kBagSlotsPerMessage)
    send(c, out::Bag(r, first, std::min(out::kBagSlotsPerMessage, static_cast<size_t>(kBagSlots) - first)));
  for (const auto& e : r.equips) send(c, out::BagEquip(e));
  send(c, out::Equip(r));
}

// Saves first and tells the client second, so that a save that throws leaves no messages sent for
// a change the store lacks.
void GameServer::commitBag(Connection& c, const BagChange& change) {
  change.Persist(store_, *c.role);
  for (const auto& m : change.messages) send(c, m);
}

void GameServer::sendScenePlayerNub(Connection& c) { send(c, out::ScenePlayerNub(mapCounts_)); }

// May be called with no timer running; the zeroed id makes a second call do nothing.
void GameServer::stopSleepTimer(Connection& c) {
  if (c.sleepTimer) loop_.cancelTimer(c.sleepTimer);
  c.sleepTimer = 0;
}

// Accepts two changes only: awake (0) to asleep (2) and back. Asking to sleep while asleep does
// not restart the timer, so repeated requests cannot delay the next tick.
void GameServer::onState(Connection& c, int state) {
  Role& r = *c.role;
  if (state == 2 && r.state == 0) {
    r.state = 2;
    store_.saveRole(r);
    stopSleepTimer(c);
    const uint64_t id = c.id;
    c.sleepTimer = loop_.addTimer(std::chrono::milliseconds(cfg_.sleepTickMs), [this, id] { sleepTick(id); });
  } else if (state == 0 && r.state == 2) {
    r.state = 0;
    store_.saveRole(r);
    stopSleepTimer(c);
  }
  // Anything else (sleeping while dead, unknown states) changes nothing.
}

// One step of rest. The timer runs once, so each tick sets the next one, and the chain ends when
// the role wakes, dies or its connection is gone.
void GameServer::sleepTick(uint64_t connId) {
  Connection* c = find(connId);
  if (!c || !c->role) return;
  c->sleepTimer = 0;
  Role& r = *c->role;
  if (r.state != 2) return;
  guarded(*c, [&] {
    // Capped at the maximum: with 95 of 100 and a gain of 10 the role reaches 100, which also
    // wakes it in this same tick.
    r.tili = std::min(r.tiliMax, r.tili + cfg_.sleepTiLiGain);
    if (r.tili >= r.tiliMax) r.state = 0;  // rested: the role wakes up
    store_.saveRole(r);
    send(*c, out::TiLi(r));
    if (r.state == 0) send(*c, out::Result(MSG_STOC_State, 0));
  });
  // Checked after the guarded part, which may have closed the connection or woken the role;
  // neither needs another tick.
  if (!c->closing && r.state == 2)
    c->sleepTimer = loop_.addTimer(std::chrono::milliseconds(cfg_.sleepTickMs), [this, connId] { sleepTick(connId); });
}

void GameServer::onDoctor(Connection& c) {
  Role& r = *c.role;
  const int64_t now = WallSeconds();
  if (r.state == 1) return;
  // The last condition covers a wall clock that was set back: a visit that seems to lie in the
  // future would otherwise block the doctor until the clock caught up. A value of 0 means there
  // was no visit yet.
  if (r.lastDoctorAt > 0 && now - r.lastDoctorAt < cfg_.doctorCooldownS && now >= r.lastDoctorAt) {
    connLog(c, "server: doctor refused for role %lld (too soon)", static_cast<long long>(r.id));
    return;
  }
  // Clamped because hit points can lie above the maximum, for example after gear that raised it
  // came off; the doctor must not take them away.
  const int missing = std::max(0, EffectiveAttack(r).maxHp - r.hp);
  // A configured gain of 0 means a full cure. With 70 of 100 hit points, 0 gives back 30, a gain
  // of 20 gives 20 and a gain of 50 gives 30.
  const int gained = cfg_.doctorHpGain == 0 ? missing : std::min(missing, cfg_.doctorHpGain);
  r.hp += gained;
  r.lastDoctorAt = now;
  store_.saveRole(r);
  send(c, out::DoctorHp(gained, r.hp));
}

void GameServer::onChat(Connection& c, std::string_view text) {
  Role& r = *c.role;
  const auto now = Clock::now();
  // The flag is needed because lastChat holds no real time before the first line.
  const bool tooSoon = c.chatted && now - c.lastChat < std::chrono::milliseconds(cfg_.chatMinIntervalMs);
  const bool badText = text.empty() || static_cast<int>(text.size()) > cfg_.chatMaxBytes || !IsCleanText(text);
  auto refuse = [&](ChatRefusal why) { send(c, out::ChatError(why)); };
  // The dead are not heard (the client's chat button needs a living role).
  if (r.state == 1) return refuse(kChatDead);
  if (badText) return refuse(kChatBadText);
  if (tooSoon) return refuse(kChatTooFast);
  // Must come before the subtraction: gold is unsigned, and a cost above it would wrap round to a
  // huge amount.
  if (r.gold < static_cast<uint32_t>(cfg_.chatGoldCost)) return refuse(kChatNoGold);
  // Every line goes to every role in the world: the whole server shares a budget.
  if (!worldChat_.take(now, cfg_.worldChatLinesPerS)) return refuse(kChatTooFast);
  r.gold -= static_cast<uint32_t>(cfg_.chatGoldCost);
  store_.saveRole(r);
  // Set only for a line that was accepted, so refused attempts do not lengthen the wait.
  c.lastChat = now;
  c.chatted = true;
  send(c, out::Gold(r));
  // The sender's own screen has already logged the line.
  SFrame line;
  if (BuildFrame(out::ChatLine(r.name, text).body(), true, line)) broadcast(line, &c);
}

// The stored seconds plus those of the current stretch, without changing either; settleLifeTime is
// what moves the running part into the role. A dead role's time stands still.
uint32_t GameServer::lifeTime(const Connection& c) const {
  if (!c.role) return 0;
  uint32_t t = c.role->lifeTime;
  if (c.entered && c.role->state != 1)
    t += static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - c.enteredAt).count());
  return t;
}

void GameServer::settleLifeTime(Connection& c) {
  if (!c.role || !c.entered) return;
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - c.enteredAt);
  if (c.role->state != 1) c.role->lifeTime += static_cast<uint32_t>(whole.count());
  // Moves on by the whole seconds only, so the fraction is kept for next time: after 10.7 s, 10
  // are added and 0.7 still counts. It moves for a dead role too, or the time spent dead would be
  // added after a revival.
  c.enteredAt += whole;
  store_.saveRole(*c.role);
}

void GameServer::flushLifeTimes() {
  for (auto& entry : conns_) {
    Connection& c = *entry.second;
    // Each connection is guarded on its own rather than the loop as a whole, and connections
    // already closing are left out.
    if (c.entered && !c.closing) guarded(c, [&] { settleLifeTime(c); });
  }
}

}  // namespace srv
