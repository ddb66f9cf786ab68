#pragma once
// Server rules and limits, read from a key = value text file over built-in
// defaults. Every key is listed in docs/server.md.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "server/Plan.h"

namespace srv {

// A gift code of the config: what it gives, once per account (a new role
// of the account finds it used) or, when `perRole`, once per role.
struct GiftCode {
  static constexpr size_t kMaxBytes = 32;
  static constexpr size_t kMaxItems = 5;
  std::string code;
  uint32_t gold = 0;
  std::vector<std::pair<int, int>> items;  // item id, count
  bool perRole = false;
  bool operator==(const GiftCode&) const = default;
};

struct ServerConfig {
  // Connections.
  int maxConnections = 4096;
  int readBudgetBytes = 16384;      // per connection and loop turn
  int maxOutputBytes = 262144;      // a peer that lets more pile up is dropped
  int loginTimeoutS = 60;           // a connection must log in within this
  int loginFailLimit = 5;           // wrong passwords before the connection is closed
  int maxConnectionsPerAddress = 32;
  int keepaliveIdleS = 60;          // TCP keepalive: a vanished peer is found after
  int keepaliveIntervalS = 10;      // idle + interval * count seconds
  int keepaliveCount = 6;
  int acceptBackoffMs = 250;        // out of descriptors: the listener rests this long
  int logLinesPerMin = 20;          // log lines about one connection per minute
  int anonymousLogLinesPerMin = 600;  // about all connections not logged in, together
  int unusableRequestsPerMin = 30;  // unknown or refused-before-login requests before the connection is closed
  int requestWorkMsPerS = 20;       // loop time one connection's requests may take per second
  int addressRequestWorkMsPerS = 50;  // and all connections of one address together
  int backlogTurnUs = 200;          // loop time per turn for heavy connections, served after the rest
  int backlogCommitRest = 1000;     // after a heavy turn's commit that wrote, they wait this many times its length

  // Guessing and mass sign-up, counted per address and per account across connections.
  int newAccountsPerAddressPerHour = 10;
  int loginDelayAfterFails = 3;     // wrong passwords answered at once; later ones wait
  int loginDelayBaseMs = 1000;      // first wait, doubled with each further failure
  int loginDelayMaxMs = 10000;
  int loginFailWindowS = 900;       // failures older than this are forgotten

  // Password hashing (libsodium argon2id); defaults are the interactive limits.
  unsigned long long pwhashOpsLimit = 2;
  std::size_t pwhashMemLimit = 67108864;
  int pwhashThreads = 0;            // worker threads that hash off the event loop; 0: HashWorkerCount
  int pwhashQueueMax = 1024;        // jobs queued or running; beyond it the request is refused
  int pwhashQueuePerAddress = 8;    // share of those jobs one peer address may hold

  // Accounts and roles.
  int accountMaxBytes = 32;
  int passwordMinBytes = 6;
  int passwordMaxBytes = 64;
  int deviceIdMaxBytes = 128;
  int roleNameMaxBytes = 31;
  int lastWordsMaxBytes = 63;

  // Starting values of a new role.
  int startMap = 0;
  int startTiLi = 100;
  int startTiLiMax = 100;
  int startGold = 100;
  int startHp = 100;
  int startAttack = 10;
  int startDefence = 5;
  int startHit = 80;
  int startMiss = 10;
  int startHelpStep = 1;            // 0: new roles skip the tutorial
  int startWeaponItem = -1;         // -1: the first weapon of the item table
  int startWeaponDurability = 100;
  int tutorialItem = 10260;

  // Sleep, doctor, chat.
  int sleepTickMs = 10000;
  int sleepTiLiGain = 5;
  int doctorCooldownS = 60;
  int doctorHpGain = 0;             // 0: back to full hit points
  int chatGoldCost = 1;
  int chatMinIntervalMs = 3000;
  int chatMaxBytes = 63;
  int lifeFlushS = 60;              // survival time is written at least this often
  int broadcastFlushMs = 50;        // lines to everybody go out in batches this often
  int worldChatLinesPerS = 20;      // chat lines the whole server takes per second
  int writeThreads = 3;             // threads beside the loop that write a busy turn's answers

  // Bag and synthesis.
  int bagAddCost = 500;             // gold per bag extension
  int bagAddMax = 10;               // extensions a role may buy
  int synBroadcast = 1;             // 1: every role hears of a synthesis

  // Travel, search and what they meet.
  int moveTiLiCost = 10;            // the client offers travel from 10 stamina
  int searchTiLiCost = 5;
  int moveAnswerDelayMs = 0;        // the arrival's answer is sent this late
  int encNothing = 15;              // outcome weights of a search or an arrival
  int encItem = 35;
  int encTrap = 10;
  int encMonster = 35;
  int encPlayer = 5;
  int ambushPercent = 30;           // share of monster meetings where it strikes first
  std::string trapSetterName = "无名猎手";  // setter of a planned trap when none lies in the area
  std::vector<PlanStep> encounterPlan;     // next outcomes of searches and arrivals, for tests
  std::vector<PlanStep> attackPlan;        // next outcomes of the player's attacks, for tests

  // Rankings and commerce.
  int rankPage = 20;                // entries per 920150 (a page must fit one frame)
  int rankMax = 1000;               // entries of a list at most (the client holds 1000)
  int rankSnapshotMs = 1000;        // a list shared by all clients is rebuilt at most this often
  int goldOneDayClaims = 3;         // free-gold claims per day
  int goldOneDayAmount = 50;        // gold per claim
  int buyGold = 1;                  // 0: gold packages are refused
  int buyGoldPerMinute = 10;        // packages granted to one role per minute, and per day
  int buyGoldPerDay = 200;
  std::vector<GiftCode> giftCodes;

  // Death and revival.
  int reviveLimit = 20;             // revivals a role may have (the client offers 20)
  int winDrops = -1;                // items a beaten monster leaves (-1: 0..2 drawn)
  int deathDrops = 0;               // unworn bag items a death by a monster takes (> 0: death kind 2)
  int pvpLoot = 2;                  // unworn bag items a role killed by a player leaves its killer
  int levelUpDelayMs = 300;         // an ambush's level-up group comes this much after its screen opens
  int travelScreenMs = 6000;        // the client's travel countdown: a travel's encounter screen opens no sooner

  // Storage.
  std::string dbSynchronous = "full";  // full | normal

  // Announcements (page 0, up to 10 lines).
  std::vector<std::string> announcements = {"Welcome to lastwords."};

  bool operator==(const ServerConfig&) const = default;
};

// "CODE GOLD [ITEM:COUNT ...]": a code of 1 to 32 printable bytes, gold of
// 0 or more, up to five items with a positive count.
bool ParseGiftCode(const std::string& value, GiftCode& gift);

// The hashing workers to start: `pwhashThreads` when set, else one per core,
// at most 16 and at most as many as 1 GiB of argon2id memory allows.
int HashWorkerCount(const ServerConfig& config);

// Reads `path` over the defaults in `config`. False with a message naming the
// line on an unknown key, a bad value or an unreadable file.
bool LoadConfigFile(const std::string& path, ServerConfig& config, std::string& error);
// The same from text (used by the tests).
bool ParseConfigText(const std::string& text, ServerConfig& config, std::string& error);

}  // namespace srv
