/*
 * Holds the data of an encounter in plain records that do nothing but reset themselves. Each
 * constructor calls Clear, so a new record starts out empty without further setup. Item IDs empty
 * to -1 and counts and damage to 0, so a reader can tell a record without an item from one that
 * was filled.
 */
#pragma once
// What the current encounter met: an item, an opponent and the last exchange
// of blows, a trap, and the items a beaten opponent left.
#include <array>
#include <cstdint>
#include <cstring>

#include "model/PlayerBagInfo.h"

struct STouchItemData {
  int32_t m_nMove, m_nItemID, m_nCount, m_nUnused1, m_nColor, m_nUnused2, m_nValue;
  STouchItemData() { Clear(); }
  void Clear() {
    m_nMove = -1;
    m_nItemID = -1;
    m_nCount = 0;
    m_nUnused1 = 0;
    m_nColor = 0;
    m_nUnused2 = -1;
    m_nValue = 0;
  }
};

struct STouchMonster {
  int32_t m_nMove, m_nPlayer, m_nAmbush, m_nPic;
  char m_szName[32];
  char m_szWeapon[32];
  int32_t m_nWeaponColor, m_nHP, m_nMaxHP, m_nLV;
  STouchMonster() { Clear(); }
  void Clear() {
    m_nMove = m_nPlayer = m_nAmbush = m_nPic = -1;
    // The whole array is zeroed, not just its first byte, so a name of up to 31 bytes copied in
    // later is still terminated.
    std::memset(m_szName, 0, sizeof m_szName);
    std::memset(m_szWeapon, 0, sizeof m_szWeapon);
    // The maximum is 0 until the record is filled, so a health ratio needs a check before
    // dividing.
    m_nWeaponColor = m_nHP = m_nMaxHP = m_nLV = 0;
  }
};

struct STouchAttack {
  int32_t m_nUnused, m_nDamage, m_nDead, m_nBack, m_nBackSuc, m_nBackDamage, m_nBackDead, m_nExp;
  STouchAttack() { Clear(); }
  void Clear() {
    m_nUnused = -1;
    m_nDamage = m_nDead = m_nBack = m_nBackSuc = m_nBackDamage = m_nBackDead = m_nExp = 0;
  }
};

struct STouchTrap {
  int32_t m_nMove = 0;  // not reset by Clear
  int32_t m_nItemID;
  char m_szName[32];
  int32_t m_nDamage;
  STouchTrap() { Clear(); }
  void Clear() {
    m_nItemID = -1;
    std::memset(m_szName, 0, sizeof m_szName);
    m_nDamage = 0;
  }
};

struct SDropItem {
  int32_t m_nItemID, m_nCount, m_nColor, m_nDurability, m_nUnused1, m_nUnused2;
  std::array<SAddProperty, 3> m_AddProperty;
  SDropItem() { Clear(); }
  void Clear() {
    m_nItemID = -1;
    m_nCount = m_nColor = m_nDurability = m_nUnused1 = m_nUnused2 = 0;
    for (auto& p : m_AddProperty) p.Clear();
  }
};
