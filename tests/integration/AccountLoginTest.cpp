// An account's way in across two runs of the client on one data folder:
// register, quit, start again, log in with what the client remembered, and
// play. Without a system keyring (these runs never see a session bus) the
// password is not remembered: only the account name comes back, and the
// password is never written anywhere in clear.
#include <fstream>
#include <sstream>

#include "tests/integration/IntegrationFixture.h"

namespace integ {
namespace {

class AccountLoginTest : public IntegrationTest {};

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The shown texts of the visible text fields, in drawing order.
std::vector<std::string> FieldTexts(Player& p) {
  std::vector<std::string> out;
  for (const std::string& line : p.C().Run("dump").lines) {
    const auto kind = line.find("CMTextField ");
    const auto text = line.find("text=\"");
    if (kind == std::string::npos) continue;
    out.push_back(text == std::string::npos ? "" : line.substr(text + 6, line.size() - text - 7));
  }
  return out;
}

TEST_F(AccountLoginTest, RegisterQuitRestartLogInWithTheRememberedAccountAndPlay) {
  const std::string account = "keeper@mail";
  const std::string password = "s3cret!x";
  Player p("account-device-1");
  ASSERT_TRUE(p.Launch(AssetsDir()));
  ASSERT_TRUE(p.SkipIntro());
  ASSERT_TRUE(p.Do("tap-text " + T("acount_enter")));
  ASSERT_TRUE(p.Expect(T("btn_new_acount")));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_new_acount")));
  ASSERT_TRUE(p.Expect(T("acount_pass_again")));
  ASSERT_TRUE(p.Fill(0, account));
  ASSERT_TRUE(p.Fill(1, password));
  ASSERT_TRUE(p.Fill(2, password));
  EXPECT_EQ(FieldTexts(p), (std::vector<std::string>{account, std::string(password.size(), '*'),
                                                      std::string(password.size(), '*')}));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_create")));
  // Registered: the login screen, with the account name filled in and the
  // password field empty, since no protected store kept it.
  ASSERT_TRUE(p.Expect(T("acount_enter")));
  EXPECT_EQ(FieldTexts(p), (std::vector<std::string>{account, ""}));
  EXPECT_EQ(p.Quit(), 0);
  const std::string log = p.C().LogText();
  EXPECT_NE(log.find("no system keyring answers"), std::string::npos) << log;
  EXPECT_NE(log.find("the password is not remembered"), std::string::npos) << log;
  EXPECT_EQ(log.find(password), std::string::npos) << "the password reached the log";
  const std::string settings = ReadFile(p.Data() / "settings.txt");
  EXPECT_NE(settings.find(account), std::string::npos) << settings;
  EXPECT_EQ(settings.find(password), std::string::npos) << "the password reached the settings file";

  // The next run offers the account; the player types the password.
  ASSERT_TRUE(p.Launch(AssetsDir()));
  ASSERT_TRUE(p.SkipIntro());
  ASSERT_TRUE(p.Do("tap-text " + T("acount_enter")));
  ASSERT_TRUE(p.Expect(account));
  EXPECT_EQ(FieldTexts(p), (std::vector<std::string>{account, ""}));
  // A wrong password first, then the right one.
  ASSERT_TRUE(p.Fill(1, "wrong-pass"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_enter")));
  ASSERT_TRUE(p.CloseTip(T("tip_pass_error")));
  ASSERT_TRUE(p.Fill(1, password));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_enter")));
  // The account has no role yet.
  ASSERT_TRUE(p.Expect(T("role_register_pic")));
  ASSERT_TRUE(p.CreateRole("Keeper", 2, false));
  ASSERT_TRUE(p.ReadStory());
  ASSERT_TRUE(p.ReachMain("Keeper"));
  EXPECT_EQ(p.Quit(), 0);
  EXPECT_EQ(p.C().LogText().find(password), std::string::npos) << "the password reached the log";
}

}  // namespace
}  // namespace integ
