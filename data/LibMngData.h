#pragma once
// Owns the static data tables and the server list, loaded once at start-up.
#include "data/BufferDataLib.h"
#include "data/ExpDataLib.h"
#include "data/ItemDataLib.h"
#include "data/MapDataLib.h"
#include "data/MonsterDataLib.h"
#include "data/ServerListDataLib.h"
#include "data/ShopDataLib.h"

class LibMngData {
 public:
  LibMngData() { Clear(); }

  // Loads every table in member order; a table that fails stays empty and
  // the others still load. 0 when already built.
  int Build();
  int IsBuild() const { return m_bBuild; }
  void Release();
  void Clear() { m_bBuild = 0; }

  int m_bBuild;
  MapDataLib m_MapDataLib;
  ExpDataLib m_ExpDataLib;
  ItemDataLib m_ItemDataLib;
  MonsterDataLib m_MonsterDataLib;
  BufferDataLib m_BufferDataLib;
  ShopDataLib m_ShopDataLib;
  ServerListDataLib m_ServerListDataLib;
};
