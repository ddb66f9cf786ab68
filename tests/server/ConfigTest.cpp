// The config file format: keys over defaults, and refusals naming the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "server/Config.h"
#include "server/Text.h"

namespace srv {
namespace {

// Feeds short config texts to ParseConfigText and checks either the fields it filled in or the
// refusal and its message. Parsing writes into the ServerConfig passed in and leaves the keys it
// doesn't name alone, so some tests parse a second text over the first. Refusal cases take a fresh
// config per text, so one case can't colour the next. HashWorkerCount and IsCleanText are called
// directly, without parsing.
TEST(ServerConfig, KeysOverrideDefaults) {
  ServerConfig c;
  std::string err;
  ASSERT_TRUE(ParseConfigText("# comment\n\nsleep_tick_ms = 250\n  chat_gold_cost=3  \n"
                              "db_synchronous = normal\nannouncement = one\nannouncement = two\n",
                              c, err))
      << err;
  EXPECT_EQ(c.sleepTickMs, 250);
  EXPECT_EQ(c.chatGoldCost, 3);
  EXPECT_EQ(c.dbSynchronous, "normal");
  EXPECT_EQ(c.announcements, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(c.doctorCooldownS, 60) << "untouched keys keep their defaults";
  // Zero can only come from the default: RefusesBadLines has "pwhash_threads = 0" refused when a
  // file sets it.
  EXPECT_EQ(c.pwhashThreads, 0) << "0: as many workers as HashWorkerCount gives";
  EXPECT_EQ(c.pwhashQueueMax, 1024);
  ASSERT_TRUE(ParseConfigText("pwhash_threads = 4\npwhash_queue_max = 8\n", c, err)) << err;
  EXPECT_EQ(c.pwhashThreads, 4);
  EXPECT_EQ(c.pwhashQueueMax, 8);
}

TEST(ServerConfig, PlansListStepsInOrder) {
  ServerConfig c;
  std::string err;
  ASSERT_TRUE(ParseConfigText("encounter_plan = nothing, item:10001 ,trap, trap:500, ambush:counter_kill, player\n"
                              "attack_plan = kill,counter_fail\n",
                              c, err))
      << err;
  std::vector<std::string> steps;
  // Flattens each step to name/arg/number so one comparison covers order and all three fields. The
  // number is -1 when the argument is missing or isn't numeric, as in "ambush/counter_kill/-1",
  // while item:10001 keeps both the text and the number.
  for (const auto& s : c.encounterPlan) steps.push_back(s.name + "/" + s.arg + "/" + std::to_string(s.number));
  EXPECT_EQ(steps, (std::vector<std::string>{"nothing//-1", "item/10001/10001", "trap//-1", "trap/500/500",
                                             "ambush/counter_kill/-1", "player//-1"}));
  ASSERT_EQ(c.attackPlan.size(), 2u);
  EXPECT_EQ(c.attackPlan[1].name, "counter_fail");
  // The config still holds the six steps parsed above, so an empty plan here shows clearing and
  // not just an untouched default.
  ASSERT_TRUE(ParseConfigText("encounter_plan =\n", c, err)) << err;
  EXPECT_TRUE(c.encounterPlan.empty()) << "an empty value clears the plan";
}

TEST(ServerConfig, HashWorkersFollowTheCoresWithinTheMemory) {
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. The
  // expectations take the minimum with this count so that they hold on any machine.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  ServerConfig c;
  EXPECT_EQ(HashWorkerCount(c), std::min(cores, 16)) << "64 MiB a hash: 16 fit in 1 GiB";
  // 512 MiB a hash: two fit in 1 GiB.
  c.pwhashMemLimit = std::size_t{512} << 20;
  EXPECT_EQ(HashWorkerCount(c), std::min(cores, 2));
  c.pwhashMemLimit = std::size_t{1} << 30;
  EXPECT_EQ(HashWorkerCount(c), 1);
  // By memory alone 131072 hashes of 8 KiB would fit in 1 GiB, so here the cap or the core count
  // decides.
  c.pwhashMemLimit = 8192;
  EXPECT_EQ(HashWorkerCount(c), std::min(cores, 16)) << "never more than 16";
  c.pwhashThreads = 40;
  EXPECT_EQ(HashWorkerCount(c), 40) << "a configured count is kept";
}

TEST(ServerConfig, GiftCodesRepeat) {
  ServerConfig c;
  std::string err;
  ASSERT_TRUE(ParseConfigText("gift_code = WELCOME 88 10302:3 10251:1\ngift_code =  GOLDONLY   5 \n", c, err)) << err;
  ASSERT_EQ(c.giftCodes.size(), 2u);
  EXPECT_EQ(c.giftCodes[0].code, "WELCOME");
  EXPECT_EQ(c.giftCodes[0].gold, 88u);
  EXPECT_EQ(c.giftCodes[0].items, (std::vector<std::pair<int, int>>{{10302, 3}, {10251, 1}}));
  EXPECT_EQ(c.giftCodes[1].code, "GOLDONLY");
  EXPECT_TRUE(c.giftCodes[1].items.empty());
  EXPECT_FALSE(c.giftCodes[0].perRole) << "once per account unless a code says otherwise";

  ServerConfig o;
  ASSERT_TRUE(ParseConfigText("gift_code = MINE 5 10302:1 per_role\ngift_code = OURS 5 per_account\n", o, err)) << err;
  ASSERT_EQ(o.giftCodes.size(), 2u);
  EXPECT_TRUE(o.giftCodes[0].perRole);
  EXPECT_EQ(o.giftCodes[0].items.size(), 1u);
  EXPECT_FALSE(o.giftCodes[1].perRole);
  // The scope word may appear once, after the items, and must be a known one.
  for (const char* bad : {"gift_code = A 1 per_role per_role\n", "gift_code = A 1 per_role 10302:1\n",
                          "gift_code = A 1 per_day\n"}) {
    ServerConfig b;
    EXPECT_FALSE(ParseConfigText(bad, b, err)) << bad;
  }
}

TEST(ServerConfig, RefusesBadLines) {
  // Some refusals need more than one line: a start_tili above its maximum, encounter weights that
  // are all zero, a gift code defined twice. An empty step between commas is refused although a
  // wholly empty plan is accepted.
  const char* bad[] = {
      "nonsense\n", "unknown_key = 1\n", "sleep_tick_ms = fast\n", "sleep_tick_ms = 5\n",
      "pwhash_memlimit = 100\n", "db_synchronous = off\n", "start_tili = 500\nstart_tili_max = 100\n",
      "chat_max_bytes = 64\n", "pwhash_threads = 0\n", "pwhash_threads = 65\n", "pwhash_queue_max = 0\n",
      "encounter_plan = treasure\n", "encounter_plan = item:x\n", "encounter_plan = item:-3\n",
      "encounter_plan = ambush\n", "encounter_plan = ambush:maybe\n", "encounter_plan = nothing:1\n",
      "encounter_plan = item,,trap\n", "attack_plan = item\n", "ambush_percent = 101\n",
      "enc_nothing = 0\nenc_item = 0\nenc_trap = 0\nenc_monster = 0\nenc_player = 0\n",
      "trap_setter_name = 12345678901234567890123456789012\n",
      "rank_page = 24\n", "buy_gold = 2\n", "gift_code = ONLY\n", "gift_code = A -5\n", "gift_code = A 5 10302\n",
      "gift_code = A 5 10302:0\n", "gift_code = A 1 1:1 2:1 3:1 4:1 5:1 6:1\n",
      "gift_code = A 1\ngift_code = A 2\n", "world_chat_lines_per_s = 0\n", "write_threads = 65\n",
  };
  for (const char* text : bad) {
    ServerConfig c;
    std::string err;
    EXPECT_FALSE(ParseConfigText(text, c, err)) << text;
    EXPECT_FALSE(err.empty());
  }
  ServerConfig c;
  std::string err;
  EXPECT_FALSE(ParseConfigText("\n\nsleep_tick_ms = x\n", c, err));
  EXPECT_NE(err.find("line 3"), std::string::npos) << err;
}

TEST(ServerConfig, RefusesFewerRevivalsThanTheClientOffers) {
  // 19 is the highest refused value; 20 is accepted below.
  for (const char* limit : {"0", "19"}) {
    ServerConfig c;
    std::string err;
    EXPECT_FALSE(ParseConfigText(std::string("revive_limit = ") + limit + "\n", c, err)) << limit;
    EXPECT_NE(err.find("revive_limit " + std::string(limit) + " is below 20"), std::string::npos) << err;
  }
  ServerConfig c;
  std::string err;
  EXPECT_TRUE(ParseConfigText("revive_limit = 20\n", c, err)) << err;
  EXPECT_EQ(c.reviveLimit, 20);
}

TEST(ServerText, CleanTextChecks) {
  EXPECT_TRUE(IsCleanText("plain"));
  EXPECT_TRUE(IsCleanText("\xe6\x9c\x80\xe5\x90\x8e"));  // two CJK characters
  EXPECT_FALSE(IsCleanText("tab\there"));
  EXPECT_FALSE(IsCleanText("line\nbreak"));
  EXPECT_TRUE(IsCleanText("line\nbreak", true));
  // The first two of the three bytes that encode the first character above.
  EXPECT_FALSE(IsCleanText("\xe6\x9c"));        // cut short
  // Two bytes for "/", which fits in one.
  EXPECT_FALSE(IsCleanText("\xc0\xaf"));        // overlong
  EXPECT_FALSE(IsCleanText("\xed\xa0\x80"));    // surrogate
  // Well-formed UTF-8 for U+0085, so it is the character that is refused, not the encoding.
  EXPECT_FALSE(IsCleanText("\xc2\x85"));        // C1 control
}

}  // namespace
}  // namespace srv
