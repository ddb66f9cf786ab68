// The operator's commands against the running server, with players online.
#include <sys/stat.h>
#include <sys/un.h>

#include <filesystem>

#include "server/AdminSocket.h"
#include "server/Outgoing.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/game/AdminClient.h"

namespace lwtest {
namespace {

constexpr int kItem = 10260;  // the tutorial item, a stackable consumable

class AdminTest : public ServerTest {
 protected:
  // Gives the server one code from its configuration, so the tests can tell configured codes from
  // those added by command.
  std::string Config() const override { return "gift_code = CONFIGCODE 5\n"; }
  // Each vector element is one argument; words of a reason or an announcement are passed
  // separately and the server joins them with single spaces.
  AdminAnswer Run(const std::vector<std::string>& command) { return Admin(server_->DbPath(), command); }
  // Reads the database file directly, beside the running server, so a test sees what was stored
  // and not only what the server answered.
  long long Query(const char* sql) { return DbInt(server_->DbPath(), sql); }
};

TEST_F(AdminTest, SocketIsTheOwnersAloneAndMalformedCommandsChangeNothing) {
  struct stat st {};
  // lstat does not follow links, so the path itself has to be the socket.
  ASSERT_EQ(lstat(srv::AdminSocket::PathFor(server_->DbPath()).c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  auto c = Connect();
  const int64_t role = c->Play("alice", "secret1", "Alice");
  ASSERT_GT(role, 0);
  const std::string id = std::to_string(role);
  // One online player is there as a valid target, so most rows fail for their one wrong argument
  // and not for a missing role.
  const std::vector<std::vector<std::string>> bad = {
      {"frob"},
      {"online", "extra"},
      {"kick"},
      {"kick", "Nobody"},
      {"ban", "alice"},                       // no reason
      {"ban", "alice", "2h"},                 // a duration but no reason
      {"ban", "nobody", "spam"},              // no such account
      {"ban", "#999", "spam"},
      {"unban", "alice"},                     // no ban in force
      {"grant", id, "gold"},
      {"grant", id, "gold", "-5", "why"},
      {"grant", id, "gold", "0", "why"},
      {"grant", id, "gold", "12x", "why"},
      {"grant", id, "gold", "10"},            // no reason
      {"grant", id, "gem", "10", "why"},
      {"grant", id, "item", "999999", "1", "why"},
      {"grant", id, "item", std::to_string(kItem), "0", "why"},
      {"grant", "Nobody", "gold", "10", "why"},
      {"grant", id, "gold", "10", "bad\x01reason"},
      {"announce"},
      {"announce", std::string(256, 'a')},
      {"announce", "\xff\xfe"},
      {"gift", "add", "X"},
      {"gift", "add", "X", "ten"},
      {"gift", "add", "X", "10", "1:2:3"},
      {"gift", "add", "X", "10", "999999:1"},
      {"gift", "add", std::string(33, 'x'), "10"},
      {"gift", "add", "CONFIGCODE", "10"},
      {"gift", "remove", "CONFIGCODE"},
      {"gift", "remove", "NONE"},
      {"backup"},
      {"backup", "relative.db"},
      {"backup", server_->DbPath()},  // exists
      {"stats", "x"},
  };
  // Each refusal must also carry a text, since that is all the operator gets to see.
  for (const auto& command : bad) {
    const AdminAnswer a = Run(command);
    EXPECT_FALSE(a.ok) << command[0] << ": " << a.text;
    EXPECT_FALSE(a.text.empty()) << command[0];
  }
  // The tables are counted once after the whole batch: one row in any of them means that a refused
  // command still wrote something.
  EXPECT_EQ(Query("SELECT count(*) FROM bans"), 0);
  EXPECT_EQ(Query("SELECT count(*) FROM admin_ledger"), 0);
  EXPECT_EQ(Query("SELECT count(*) FROM gift_codes"), 0);
  EXPECT_EQ(Query("SELECT count(*) FROM announcements"), 0);
  // 100 is the gold a new role starts with, so none of the refused grants reached it.
  EXPECT_EQ(Query("SELECT gold FROM roles"), 100);
  // The player stays connected, so neither the refused kicks nor the refused bans touched the
  // session.
  EXPECT_FALSE(c->ServerClosed(std::chrono::milliseconds(100)));
  EXPECT_TRUE(server_->WaitForLog("admin: frob: refused"));

  // A second server on the same database does not start; after a crash the stale socket is replaced.
  ServerProcess twin("", {"--db", server_->DbPath()});
  EXPECT_FALSE(twin.Start(std::chrono::seconds(3)));
  EXPECT_NE(twin.LogText().find("another server answers on the admin socket"), std::string::npos) << twin.LogText();
  // Killed rather than stopped, so the next start meets the socket file the dead process left
  // behind.
  server_->Kill();
  ASSERT_TRUE(server_->Start());
  EXPECT_TRUE(Run({"stats"}).ok);
}

TEST(AdminSocketPath, APathLongerThanASocketAddressStillServes) {
  // Never started; it lends its folder and has to outlive the server below, whose database lies
  // inside it.
  ServerProcess probe;  // for its folder
  const std::string folder = probe.Dir() + "/" + std::string(100, 'd');
  std::filesystem::create_directories(folder);
  const std::string db = folder + "/world.db";
  // Guards the premise of the test. On Linux sun_path holds 108 bytes, and the folder of 100
  // letters with "/world.db" is already 110 with its slash, before the probe's own folder is
  // counted.
  ASSERT_GT(srv::AdminSocket::PathFor(db).size(), sizeof(sockaddr_un::sun_path));
  ServerProcess server("", {"--db", db});
  ASSERT_TRUE(server.Start()) << server.LogText();
  struct stat st {};
  ASSERT_EQ(lstat(srv::AdminSocket::PathFor(db).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The client side has to cope with the long path too, so a full round trip is made and not just
  // a look at the file.
  const AdminAnswer stats = Admin(db, {"stats"});
  EXPECT_TRUE(stats.ok) << stats.text;
}

TEST_F(AdminTest, OnlineListsRolesInTheWorldAndKickClosesTheirConnection) {
  auto a = Connect();
  auto b = Connect();
  const int64_t alice = a->Play("alice", "secret1", "Alice");
  ASSERT_GT(b->Play("bob", "secret1", "Bob"), 0);
  ASSERT_GT(alice, 0);

  const AdminAnswer online = Run({"online"});
  ASSERT_TRUE(online.ok) << online.text;
  // rfind with position 0 looks only at the start, so this checks that the answer begins with the
  // header line.
  EXPECT_EQ(online.text.rfind("role\tname\taccount\tarea\tlevel\tsince\taddress\n", 0), 0u) << online.text;
  EXPECT_NE(online.text.find(std::to_string(alice) + "\tAlice\t"), std::string::npos) << online.text;
  EXPECT_NE(online.text.find("\tBob\t"), std::string::npos) << online.text;
  EXPECT_NE(online.text.find("\t0\t1\t20"), std::string::npos) << online.text;  // area 0, level 1, a date
  // The time ends in Z for UTC, and the address is the last column of the row.
  EXPECT_NE(online.text.find("Z\t127.0.0.1\n"), std::string::npos) << online.text;

  ASSERT_TRUE(Run({"kick", "Alice"}).ok);
  EXPECT_TRUE(a->ServerClosed());
  // Bob stays connected: a kick closes the one connection and not the others.
  EXPECT_FALSE(b->ServerClosed(std::chrono::milliseconds(100)));
  const AdminAnswer after = Run({"online"});
  EXPECT_EQ(after.text.find("Alice"), std::string::npos) << after.text;
  EXPECT_FALSE(Run({"kick", std::to_string(alice)}).ok);  // not online any more
  // The log shows <name> in place of the argument and gives the role by its id, so the name must
  // not turn up anywhere in it.
  EXPECT_TRUE(server_->WaitForLog("admin: kick <name>: done: kicked role " + std::to_string(alice)));
  EXPECT_EQ(server_->LogText().find("Alice"), std::string::npos) << "the log names roles by id";
}

TEST_F(AdminTest, BansRefuseLoginsAcrossRestartsUntilLifted) {
  {
    auto c = Connect();
    ASSERT_GT(c->Play("alice", "secret1", "Alice"), 0);
    // "7d" is read as the duration and the remaining words become the reason.
    const AdminAnswer ban = Run({"ban", "alice", "7d", "cheating", "at", "cards"});
    ASSERT_TRUE(ban.ok) << ban.text;
    EXPECT_NE(ban.text.find("until"), std::string::npos) << ban.text;
    EXPECT_TRUE(c->ServerClosed());  // the ban closes the session
  }
  // Seven days are 7 * 86400 = 604800 seconds, counted from the row's own created_at, so the check
  // does not depend on the clock of the test.
  EXPECT_EQ(Query("SELECT count(*) FROM bans WHERE reason = 'cheating at cards' AND until = created_at + 7 * 86400"), 1);
  // The session of the last login may still be closing on the server: -3 is retried.
  auto login = [&](const char* password, const char* from = nullptr) {
    int32_t result = -3;
    for (int i = 0; i < 50 && result == -3; ++i) {
      if (i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      GameClient c;
      EXPECT_TRUE(c.Connect(server_->Port(), from));
      c.Login("alice", password);
      result = ResultOf(c, MSG_STOC_UserLogOn_Result);
    }
    return result;
  };
  EXPECT_EQ(login("secret1"), 0);   // the client's "try later" tip
  EXPECT_EQ(login("wrong!!"), -2);  // the password first: the ban tells nothing without it
  server_->Stop();
  // The ban must come back from the database, as the new process has no memory of the old one.
  ASSERT_TRUE(server_->Start());
  EXPECT_EQ(login("secret1"), 0);
  // A ban whose time is over refuses nothing.
  DbExec(server_->DbPath(), "UPDATE bans SET until = created_at - 1");
  // The row is still in the table with its end before its start, so it is the time check that lets
  // the login through.
  EXPECT_GT(login("secret1"), 0);
  EXPECT_FALSE(Run({"unban", "alice"}).ok);  // nothing in force to lift
  // Without a duration, the one word after the account is the reason.
  ASSERT_TRUE(Run({"ban", "alice", "again"}).ok);
  EXPECT_EQ(login("secret1"), 0);
  ASSERT_TRUE(Run({"unban", "alice"}).ok);
  EXPECT_GT(login("secret1"), 0);

  // An address: every login from it, other addresses not.
  ASSERT_TRUE(Run({"ban", "127.0.0.2", "flood"}).ok);
  EXPECT_EQ(login("secret1", "127.0.0.2"), 0);
  EXPECT_GT(login("secret1", "127.0.0.3"), 0);
  ASSERT_TRUE(Run({"unban", "127.0.0.2"}).ok);
  // The address works again after the unban, which shows that the refusal above came from the ban.
  EXPECT_GT(login("secret1", "127.0.0.2"), 0);
}

TEST_F(AdminTest, GrantsGoThroughTheBagEngineWithALedgerRow) {
  auto c = Connect();
  const int64_t alice = c->Play("alice", "secret1", "Alice");
  ASSERT_GT(alice, 0);
  ASSERT_TRUE(Run({"grant", "Alice", "gold", "250", "refund", "for", "a", "lost", "fight"}).ok);
  // Waits for the gold message that the grant pushes to the online player; the wanted message is
  // the last of those returned.
  auto gold = c->Until(MSG_STOC_Player_Gold);
  ASSERT_TRUE(gold);
  auto r = gold->back().reader();
  // Skips the leading field; the gold follows as an unsigned value, 100 at the start plus 250
  // granted.
  r.i32();
  EXPECT_EQ(r.u32(), 350u);
  const AdminAnswer cap = Run({"grant", "Alice", "gold", "1000000000", "x"});
  ASSERT_TRUE(cap.ok) << cap.text;
  // With the grant before, this makes four billions: 4,000,000,350 still fits in 32 unsigned bits,
  // whose maximum is 4,294,967,295. A fifth would make 5,000,000,350.
  for (int i = 0; i < 3; ++i) Run({"grant", "Alice", "gold", "1000000000", "x"});
  const AdminAnswer over = Run({"grant", "Alice", "gold", "1000000000", "x"});
  EXPECT_FALSE(over.ok);  // past what gold can hold: refused, not cut
  EXPECT_NE(over.text.find("cap"), std::string::npos) << over.text;

  // Offline: the stored role changes.
  c->Close();
  // The server notices a closed connection a little later. Going on at once could grant to the
  // online role instead of the stored one, so this polls for about a second at most.
  for (int i = 0; i < 50 && Run({"online"}).text.find("Alice") != std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const AdminAnswer item = Run({"grant", std::to_string(alice), "item", std::to_string(kItem), "2", "event", "prize"});
  ASSERT_TRUE(item.ok) << item.text;
  EXPECT_EQ(Query("SELECT sum(count) FROM bag_items WHERE item_id = 10260"), 3);  // one from the start
  // Gold is entered in the ledger with item_id -1, which sets it apart from item grants.
  EXPECT_EQ(Query("SELECT count(*) FROM admin_ledger WHERE reason = 'refund for a lost fight' AND amount = 250 "
                  "AND item_id = -1"),
            1);
  EXPECT_EQ(Query("SELECT count(*) FROM admin_ledger WHERE reason = 'event prize' AND item_id = 10260 AND amount = 2"), 1);
  // One grant of 250, four of a billion and one of items make six; the refused one leaves no row.
  EXPECT_EQ(Query("SELECT count(*) FROM admin_ledger"), 6);
  // Entering again shows that the role still loads and that its gold of 4,000,000,350 survives,
  // beyond what a signed 32-bit number holds.
  auto again = Rejoin("alice", "secret1");
  ASSERT_TRUE(again);
  EXPECT_EQ(Query("SELECT gold FROM roles"), 100 + 250 + 4000000000LL);
}

TEST_F(AdminTest, AnnouncementsReachThePlayersInTheWorldAndLaterEntries) {
  auto a = Connect();
  ASSERT_GT(a->Play("alice", "secret1", "Alice"), 0);
  ASSERT_TRUE(Run({"announce", "Servers", "restart", "at", "noon"}).ok);
  auto line = a->Until(MSG_STOC_Server_GG);
  ASSERT_TRUE(line);
  auto r = line->back().reader();
  EXPECT_EQ(r.i32(), 0);
  EXPECT_EQ(r.i32(), 1);  // after the config's line
  // The text is preceded by its length, so the inner read has to come first.
  EXPECT_EQ(std::string(r.bytes(r.i32())), "Servers restart at noon");

  // Bob's entry is made step by step so that the messages leading up to EnterGame are at hand to
  // search.
  auto b = Connect();
  ASSERT_TRUE(b->Register("bob", "secret1"));
  ASSERT_TRUE(b->Until(MSG_STOC_UserRegister_Result));
  b->Login("bob", "secret1");
  ASSERT_TRUE(b->Until(MSG_STOC_UserLogOn_Result));
  b->CreateRole(1, 0, "Bob", "w");
  ASSERT_TRUE(b->Until(MSG_STOC_Player_Create_Result));
  b->Enter();
  auto entry = b->Until(MSG_STOC_Player_EnterGame);
  ASSERT_TRUE(entry);
  std::vector<std::string> lines;
  for (const auto& m : *entry)
    if (m.id == MSG_STOC_Server_GG) {
      auto x = m.reader();
      // The two numbers before the text are skipped, in order, to reach its length.
      x.i32(), x.i32();
      lines.emplace_back(x.bytes(x.i32()));
    }
  // Exact comparison: the configured line first, then the announced one, each once.
  EXPECT_EQ(lines, (std::vector<std::string>{"Welcome to lastwords.", "Servers restart at noon"}));

  // Eight more lines, numbered 2 to 9, join the noon line and the configured welcome to make ten;
  // the next one is refused.
  for (int i = 2; i < 10; ++i) ASSERT_TRUE(Run({"announce", "line " + std::to_string(i)}).ok);
  EXPECT_FALSE(Run({"announce", "one too many"}).ok);
  ASSERT_TRUE(Run({"announce", "--clear"}).ok);
  EXPECT_EQ(Query("SELECT count(*) FROM announcements"), 0);
}

TEST_F(AdminTest, GiftCodesAddedAndRemovedWhileServing) {
  auto c = Connect();
  ASSERT_GT(c->Play("alice", "secret1", "Alice"), 0);
  // The code is worth 30 gold and two of the item, written as id:count.
  ASSERT_TRUE(Run({"gift", "add", "SPRING24", "30", std::to_string(kItem) + ":2"}).ok);
  c->Send(OneText(MSG_CTOS_Libao, "SPRING24"));
  auto got = c->Until(MSG_STOC_Libao_Suc);
  ASSERT_TRUE(got);
  auto r = got->back().reader();
  EXPECT_EQ(r.i32(), kItem);
  EXPECT_EQ(r.i32(), 2);
  // 100 at the start plus 30 from the code, already stored by the time the success message has
  // arrived.
  EXPECT_EQ(Query("SELECT gold FROM roles"), 130);

  ASSERT_TRUE(Run({"gift", "add", "AUTUMN", "10"}).ok);
  // Adding an existing code again is refused and does not replace its amount.
  EXPECT_FALSE(Run({"gift", "add", "AUTUMN", "20"}).ok);
  ASSERT_TRUE(Run({"gift", "remove", "AUTUMN"}).ok);
  c->Send(OneText(MSG_CTOS_Libao, "AUTUMN"));
  // A removed code is answered with an error at once, without a restart.
  EXPECT_EQ(ResultOf(*c, MSG_STOC_Libao_Error), -2);
  c->Send(OneText(MSG_CTOS_Libao, "CONFIGCODE"));  // the config's codes still count
  EXPECT_TRUE(c->Until(MSG_STOC_Libao_Suc));
  // The log gives only the code's length, 8 bytes for SPRING24, so that nobody can redeem a code
  // by reading the log.
  EXPECT_TRUE(server_->WaitForLog("admin: gift add <code of 8 bytes> 30"));
  EXPECT_EQ(server_->LogText().find("SPRING24"), std::string::npos);
}

TEST_F(AdminTest, StatsCountWhatIsOnline) {
  auto a = Connect();
  ASSERT_GT(a->Play("alice", "secret1", "Alice"), 0);
  // Connects but never logs in, which is why connections is 2 while logged_in and in_world are 1.
  auto idle = Connect();
  // No client here uses this address, so the ban raises bans_in_force without closing anything.
  ASSERT_TRUE(Run({"ban", "127.0.0.9", "x"}).ok);
  const AdminAnswer s = Run({"stats"});
  ASSERT_TRUE(s.ok);
  // The line breaks on both sides make each match a whole line: a count of 1 cannot match 11, and
  // a name cannot match the tail of a longer one.
  for (const char* line : {"\nconnections\t2\n", "\nlogged_in\t1\n", "\nin_world\t1\n", "\naccounts\t1\n",
                           "\nroles\t1\n", "\nbans_in_force\t1\n", "\nlogins\t1\n"})
    EXPECT_NE(s.text.find(line), std::string::npos) << line << " in\n" << s.text;
}

}  // namespace
}  // namespace lwtest
