// Accounts over a real connection: registration, login, device login,
// password recovery, and what is stored and logged.
#include <unistd.h>

#include "tests/server/ServerFixture.h"

namespace lwtest {
namespace {

using AccountTest = ServerTest;

// Logging in with the first password gives -4 and not the -2 of a wrong password, so the refused
// second registration has not replaced the stored password.
TEST_F(AccountTest, RegisterThenLoginWithoutRole) {
  auto c = Connect();
  c->Register("alice@example.com", "secret1");
  const int32_t id = ResultOf(*c, MSG_STOC_UserRegister_Result);
  EXPECT_GT(id, 0);
  c->Register("alice@example.com", "another1");
  EXPECT_EQ(ResultOf(*c, MSG_STOC_UserRegister_Result), -1) << "the account exists";
  c->Login("alice@example.com", "secret1");
  EXPECT_EQ(ResultOf(*c, MSG_STOC_UserLogOn_Result), -4) << "no role yet";
}

TEST_F(AccountTest, RegistrationRefusesInvalidInput) {
  struct Case {
    std::string account, password;
  } cases[] = {
      {"", "secret1"},                     // empty account
      {std::string(33, 'a'), "secret1"},   // over-long account
      {"bob", "12345"},                    // password too short
      {"bob", std::string(65, 'p')},       // password too long
      {std::string("bo\x01b", 4), "secret1"},  // control character
      {"\xff\xfe", "secret1"},             // not UTF-8
  };
  auto c = Connect();
  // All the refusals share one connection, which must stay usable after each of them. They must
  // also leave nothing behind: "bob" is refused twice for its password, and a leftover account
  // would turn the valid registration below into a -1.
  for (const auto& k : cases) {
    c->Register(k.account, k.password);
    EXPECT_EQ(ResultOf(*c, MSG_STOC_UserRegister_Result), -1) << k.account << " / " << k.password.size();
  }
  c->Register("bob", "123456");
  EXPECT_GT(ResultOf(*c, MSG_STOC_UserRegister_Result), 0) << "six bytes is enough";
}

TEST_F(AccountTest, LoginResults) {
  auto c = Connect();
  c->Register("carol", "password");
  ASSERT_GT(ResultOf(*c, MSG_STOC_UserRegister_Result), 0);
  c->Login("nobody", "password");
  EXPECT_EQ(ResultOf(*c, MSG_STOC_UserLogOn_Result), -1);
  c->Login("carol", "wrong-one");
  EXPECT_EQ(ResultOf(*c, MSG_STOC_UserLogOn_Result), -2);
  // A login with the right password answers -4 while the account has no role, yet it still counts
  // as being online. The second connection below relies on that to get its -3.
  c->Login("carol", "password");
  EXPECT_EQ(ResultOf(*c, MSG_STOC_UserLogOn_Result), -4);

  auto second = Connect();
  second->Login("carol", "password");
  EXPECT_EQ(ResultOf(*second, MSG_STOC_UserLogOn_Result), -3) << "already online";
  second->Login("carol", "wrong-one");
  EXPECT_EQ(ResultOf(*second, MSG_STOC_UserLogOn_Result), -2) << "the password is checked before the online state";

  c->Close();  // the first session ends: the account is free again
  auto third = Connect();
  // Starting at -3 lets the loop run at least once. Only -3 is retried, at most 50 times with 20
  // ms between tries, so another result ends the wait at once and is judged below.
  int32_t r = -3;
  for (int i = 0; i < 50 && r == -3; ++i) {  // the server sees the close a moment later
    third->Login("carol", "password");
    r = ResultOf(*third, MSG_STOC_UserLogOn_Result);
    if (r == -3) usleep(20000);
  }
  EXPECT_EQ(r, -4);
}

TEST_F(AccountTest, WrongPasswordsCloseTheConnectionAtTheLimit) {
  auto c = Connect();
  c->Register("dave", "password");
  ASSERT_GT(ResultOf(*c, MSG_STOC_UserRegister_Result), 0);
  // The fifth wrong password is still answered with -2. The close comes after that answer, not in
  // place of it.
  for (int i = 0; i < 5; ++i) {
    c->Login("dave", "nope-nope");
    EXPECT_EQ(ResultOf(*c, MSG_STOC_UserLogOn_Result), -2);
  }
  EXPECT_TRUE(c->ServerClosed());
}

// A first login with an unknown device id creates the account and answers -4, as for a registered
// account without a role. Once a role exists, the same login answers with the role's id, which is
// why the result is compared with what role creation returned.
TEST_F(AccountTest, DeviceLoginCreatesTheAccountOnce) {
  auto c = Connect();
  c->DeviceLogin("device-1234");
  EXPECT_EQ(ResultOf(*c, MSG_STOC_UserLogOn_Result), -4);
  c->CreateRole(3, 1, "Device Role", "bye");
  const int32_t role = ResultOf(*c, MSG_STOC_Player_Create_Result);
  ASSERT_GT(role, 0);
  c->Close();

  auto again = Connect();
  int32_t r = -3;
  // The new login can reach the server before it has seen the first connection close, so -3 is
  // retried here too.
  for (int i = 0; i < 50 && r == -3; ++i) {
    again->DeviceLogin("device-1234");
    r = ResultOf(*again, MSG_STOC_UserLogOn_Result);
    if (r == -3) usleep(20000);
  }
  EXPECT_EQ(r, role) << "the same account, with its role";
  auto other = Connect();
  other->DeviceLogin("device-5678");
  EXPECT_EQ(ResultOf(*other, MSG_STOC_UserLogOn_Result), -4) << "another device, another account";
  other->DeviceLogin("device-5678");
  EXPECT_EQ(ResultOf(*other, MSG_STOC_UserLogOn_Result), -3) << "this connection is logged in already";
  auto empty = Connect();
  empty->DeviceLogin("");
  EXPECT_EQ(ResultOf(*empty, MSG_STOC_UserLogOn_Result), -1);
}

TEST_F(AccountTest, PasswordRecoveryAnswersWhetherTheAccountExists) {
  auto c = Connect();
  c->Register("erin@example.com", "password");
  ASSERT_GT(ResultOf(*c, MSG_STOC_UserRegister_Result), 0);
  c->Send(OneText(MSG_CTOS_Get_Pass, "erin@example.com"));
  EXPECT_GT(ResultOf(*c, MSG_STOC_Get_Pass_Result), 0);
  c->Send(OneText(MSG_CTOS_Get_Pass, "nobody@example.com"));
  EXPECT_EQ(ResultOf(*c, MSG_STOC_Get_Pass_Result), 0);
  EXPECT_NE(server_->LogText().find("password recovery requested for account"), std::string::npos);
}

// The secrets are sent along each route that handles them here: registration, a good and a failed
// login, device login. Only then are the database and the log searched for them.
TEST_F(AccountTest, SecretsNeverInClearInTheDatabaseOrTheLog) {
  const std::string password = "Very-Secret-Pass-42";
  const std::string device = "device-id-that-must-stay-hidden";
  auto c = Connect();
  c->Register("frank", password);
  ASSERT_GT(ResultOf(*c, MSG_STOC_UserRegister_Result), 0);
  c->Login("frank", password);
  ASSERT_EQ(ResultOf(*c, MSG_STOC_UserLogOn_Result), -4);
  // The wrong password contains the real one, so the single search for the password below also
  // catches a failed attempt written to the log.
  c->Login("frank", "Wrong-" + password);
  auto d = Connect();
  d->DeviceLogin(device);
  ASSERT_EQ(ResultOf(*d, MSG_STOC_UserLogOn_Result), -4);
  c->Send(OneText(MSG_CTOS_Get_Pass, "frank"));
  ASSERT_GT(ResultOf(*c, MSG_STOC_Get_Pass_Result), 0);
  c->Close();
  d->Close();
  // The files are searched after the server has ended, so nothing can be written behind the check.
  // A stop with a non-zero status fails the test as well.
  EXPECT_EQ(server_->Stop(), 0);

  const std::string db = server_->DbBytes();
  ASSERT_NE(db.find("frank"), std::string::npos) << "the check reads the real database";
  EXPECT_EQ(db.find(password), std::string::npos);
  EXPECT_EQ(db.find(device), std::string::npos);
  EXPECT_NE(db.find("$argon2id$"), std::string::npos) << "salted hash stored";
  const std::string log = server_->LogText();
  // An empty log would pass both searches below without proving anything.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.find(password), std::string::npos);
  EXPECT_EQ(log.find(device), std::string::npos);
}

}  // namespace
}  // namespace lwtest
