// The dispatch table against the catalogue: every request, sent with its
// sample body before login, is served or refused by its row, never taken for
// an unknown message; an ID without a row is logged as unknown, unanswered.
#include <gtest/gtest.h>

#include <string>

#include "tests/server/ServerFixture.h"
#include "tests/support/net/MsgSamples.h"

namespace lwtest {
namespace {

class DispatchTest : public ServerTest {
 protected:
  std::string Config() const override { return "unusable_requests_per_min = 1000\n"; }
};

srv::BodyWriter AsSent(const body::SampleFrame& f) {
  srv::BodyWriter w(f.id);
  w.bytes(std::string(f.body.begin() + 4, f.body.end()));
  return w;
}

TEST_F(DispatchTest, EveryRequestHasItsRowAndAnIdWithoutOneIsIgnored) {
  for (const body::SampleFrame& f : body::SampleFrames()) {
    const SMsgInfo* info = FindMsgInfo(f.id);
    if (!info || info->m_Dir != EMsgDir::CTOS) continue;
    SCOPED_TRACE(f.name);
    auto c = Connect();
    ASSERT_TRUE(c->Send(AsSent(f)));
    const auto got = UpToProbe(*c);
    if (f.id != MSG_CTOS_Quit && f.id != MSG_CTOS_Leave) {
      EXPECT_FALSE(got.empty()) << "the probe behind it";
    }
  }
  auto c = Connect();
  c->Send(srv::BodyWriter(4242));
  EXPECT_EQ(UpToProbe(*c).size(), 1u) << "only the probe is answered";
  EXPECT_TRUE(server_->WaitForLog("unknown message 4242"));
  const std::string log = server_->LogText();
  size_t unknown = 0;
  for (size_t at = log.find("unknown message"); at != std::string::npos;
       at = log.find("unknown message", at + 1))
    ++unknown;
  EXPECT_EQ(unknown, 1u) << log;
}

}  // namespace
}  // namespace lwtest
