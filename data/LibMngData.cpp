/*
 * Builds and releases all data tables as one group; each table's result is ignored, so the group
 * counts as built even when some tables stayed empty.
 */
#include "data/LibMngData.h"

int LibMngData::Build() {
  if (m_bBuild) return 0;
  m_MapDataLib.Build();
  m_ExpDataLib.Build();
  m_ItemDataLib.Build();
  m_MonsterDataLib.Build();
  m_BufferDataLib.Build();
  m_ShopDataLib.Build();
  m_ServerListDataLib.Build();
  m_bBuild = 1;
  return 1;
}

void LibMngData::Release() {
  if (!m_bBuild) return;
  m_bBuild = 0;
  m_MapDataLib.Release();
  m_ExpDataLib.Release();
  m_ItemDataLib.Release();
  m_MonsterDataLib.Release();
  m_BufferDataLib.Release();
  m_ShopDataLib.Release();
  m_ServerListDataLib.Release();
}
