// The server as a service runs it: SIGHUP reads the config file again,
// SIGTERM stops after answering what is in flight.
#include <signal.h>

#include <fstream>

#include "tests/server/ServerFixture.h"
#include "tests/support/game/AdminClient.h"

namespace lwtest {
namespace {

class ServiceTest : public ServerTest {
 protected:
  void AppendConfig(const std::string& lines) { std::ofstream(server_->Dir() + "/server.conf", std::ios::app) << lines; }
  void Hup() { ASSERT_EQ(kill(server_->Pid(), SIGHUP), 0); }
};

TEST_F(ServiceTest, HangupTakesNewLimitsGiftCodesAndAnnouncementsAndLogsThem) {
  auto player = Connect();
  ASSERT_GT(player->Play("alice", "secret1", "Alice"), 0);
  AppendConfig("max_connections_per_address = 1\ngift_code = NEWCODE 7\nannouncement = Hello again\nrank_page = 5\n"
               "buy_gold_per_day = 1\n");
  Hup();
  ASSERT_TRUE(server_->WaitForLog("reload: 4 change(s) taken")) << server_->LogText();
  const std::string log = server_->LogText();
  EXPECT_NE(log.find("reload: max_connections_per_address 100000 -> 1"), std::string::npos) << log;
  EXPECT_NE(log.find("reload: gift codes of the config: 1"), std::string::npos) << log;
  EXPECT_NE(log.find("reload: announcements of the config: 1 line(s), were 1"), std::string::npos) << log;
  EXPECT_NE(log.find("other keys of the file differ"), std::string::npos) << log;  // rank_page waits

  GameClient second;  // a second connection from the player's address is now one too many
  ASSERT_TRUE(second.Connect(server_->Port()));
  EXPECT_TRUE(second.ServerClosed());
  player->Send(OneText(MSG_CTOS_Libao, "NEWCODE"));
  EXPECT_TRUE(player->Until(MSG_STOC_Libao_Suc));
  player->Send(OneText(MSG_CTOS_Buy_Gold, "wpay.gold120"));
  EXPECT_EQ(ResultOf(*player, MSG_STOC_Buy_Gold_Result), 1);
  player->Send(OneText(MSG_CTOS_Buy_Gold, "wpay.gold120"));
  EXPECT_EQ(ResultOf(*player, MSG_STOC_IAP_Error), -1) << "the second package of the day, under the new limit";

  // A file that does not parse changes nothing.
  AppendConfig("max_connections_per_address = many\n");
  Hup();
  ASSERT_TRUE(server_->WaitForLog("nothing changed"));
  GameClient third;
  ASSERT_TRUE(third.Connect(server_->Port()));
  EXPECT_TRUE(third.ServerClosed());
  EXPECT_TRUE(server_->Alive());
}

class GracefulStopTest : public ServiceTest {
 protected:
  // After one wrong password the next check waits half a second.
  std::string Config() const override {
    return "login_delay_after_fails = 1\nlogin_delay_base_ms = 500\nlogin_delay_max_ms = 500\n";
  }
};

TEST_F(GracefulStopTest, TermAnswersWhatIsInFlightAndLosesNothingAcknowledged) {
  {
    auto c = Connect();
    ASSERT_GT(c->Play("alice", "secret1", "Alice"), 0);
  }
  auto late = Connect();
  late->Login("alice", "wrong!!");
  ASSERT_EQ(ResultOf(*late, MSG_STOC_UserLogOn_Result), -2);
  // This check waits for its delay when the stop comes.
  late->Login("alice", "secret1");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const pid_t pid = server_->Pid();
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  const int32_t answer = ResultOf(*late, MSG_STOC_UserLogOn_Result);
  EXPECT_GT(answer, 0) << "the login in flight was answered";
  EXPECT_TRUE(late->ServerClosed());
  EXPECT_EQ(server_->Stop(), 0);
  EXPECT_TRUE(server_->WaitForLog("server: stopping: answering the requests in flight"));
}

TEST_F(ServiceTest, TermRightAfterAPurchaseKeepsItExactlyWhenItWasAnswered) {
  auto c = Connect();
  ASSERT_GT(c->Play("alice", "secret1", "Alice"), 0);
  c->Send(OneText(MSG_CTOS_Buy_Gold, "wpay.gold520"));
  ASSERT_EQ(kill(server_->Pid(), SIGTERM), 0);
  // Read before the stop: answered and stored; still unread: neither.
  const auto got = c->Until(MSG_STOC_Buy_Gold_Result);
  EXPECT_EQ(server_->Stop(), 0);
  EXPECT_EQ(DbInt(server_->DbPath(), "SELECT gold FROM roles"), got ? 620 : 100);
}

}  // namespace
}  // namespace lwtest
