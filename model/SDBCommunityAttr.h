#pragma once
// The role's attribute record, as the server describes it.
#include <array>
#include <cstdint>
#include <cstring>

#include "data/CCDate.h"

struct SWeaponProficiency {
  int32_t m_nLV = 0;
  uint32_t m_nExp = 0;
};

struct SAttackInfo {
  int32_t m_nMaxHP = 0;
  int32_t m_nAttack = 0;
  int32_t m_nFanYu = 0;  // defence
  int32_t m_nHit = 0;
  int32_t m_nMiss = 0;  // dodge
  int32_t m_nAttackBack = 0;  // counter-attack, percent
  int32_t m_nAttackAdd = 0;   // damage bonus, percent
  int32_t m_nAttackDel = 0;   // damage reduction, percent
};

struct SAttackDeadTime {
  int32_t m_nType;  // > 0: items were lost; 3: straight to the death screen
  CCDate m_Date;  // decimal yyyymmdd and hhmmss
  char m_szName[32];  // who or what killed the player

  SAttackDeadTime() { Clear(); }
  void Clear() {
    m_nType = -1;
    m_Date.m_nDate = 0;
    m_Date.m_nTime = 0;
    std::memset(m_szName, 0, sizeof m_szName);
  }
};

enum { MAX_WEAPON_KIND = 4 };

struct SDBCommunityAttr {
  uint32_t m_nAcountDBID;
  char m_szAcount[32];
  uint32_t m_nRoleID;
  char m_szRoleName[32];
  int32_t m_nPic;
  int32_t m_nSex;  // 0 man, 1 woman
  char m_szLastWords[64];
  int32_t m_nMapID;
  int32_t m_nTiLi;
  int32_t m_nTiLiMax;
  uint32_t m_nGold;
  uint32_t m_nKillNub;
  uint32_t m_nLifeTime;  // seconds
  int32_t m_nLV;
  uint32_t m_nExp;
  int32_t m_nHP;
  std::array<SWeaponProficiency, MAX_WEAPON_KIND> m_WeaponProficiency;  // blunt, blade, shooting, throwing
  SAttackInfo m_AttackInfo;
  int32_t m_nKillRank;
  int32_t m_nLifeRank;
  int32_t m_nState;  // 0 normal, 1 dead, 2 sleeping
  int32_t m_nBufferTime;
  int32_t m_nBufferID;
  int32_t m_nReviveCount = 0;  // kept by Clear
  int32_t m_nGetGoldOneDay;
  int32_t m_nHelpStep;  // 0: no tutorial running
  int32_t m_nWXGold;
  SAttackDeadTime m_DeadTime;
  int32_t m_nBagAddNub;

  SDBCommunityAttr() { Clear(); }
  void Clear() {
    m_nAcountDBID = UINT32_MAX;
    std::memset(m_szAcount, 0, sizeof m_szAcount);
    m_nRoleID = UINT32_MAX;
    std::memset(m_szRoleName, 0, sizeof m_szRoleName);
    m_nPic = 0;
    m_nSex = 0;
    std::memset(m_szLastWords, 0, sizeof m_szLastWords);
    m_nMapID = 0;
    m_nTiLi = 0;
    m_nTiLiMax = 0;
    m_nGold = 0;
    m_nKillNub = 0;
    m_nLifeTime = 0;
    m_nLV = 1;
    m_nExp = 0;
    m_nHP = 0;
    for (auto& w : m_WeaponProficiency) w = {};
    m_AttackInfo = {};
    m_nKillRank = -1;
    m_nLifeRank = -1;
    m_nState = 0;
    m_nBufferTime = 0;
    m_nBufferID = -1;
    m_nGetGoldOneDay = 0;
    m_nHelpStep = 0;
    m_nWXGold = 0;
    m_DeadTime.Clear();
    m_nBagAddNub = 0;
  }
};
