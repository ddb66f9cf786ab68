/*
 * Keeps the host's methods in one process-wide map, edited under the mutex that Find also takes to
 * copy a method out, so the method itself can run unlocked.
 */
#include "host/HostBridge.h"

HostBridge& HostBridge::Instance() {
  static HostBridge bridge;
  return bridge;
}

void HostBridge::Register(std::string_view classPath, std::string_view name, std::string_view signature,
                          Method method) {
  std::lock_guard lock(m_Mutex);
  // Registering the same three names again replaces the earlier method.
  m_mapMethod[Key(classPath, name, signature)] = std::move(method);
}

void HostBridge::Unregister(std::string_view classPath, std::string_view name, std::string_view signature) {
  std::lock_guard lock(m_Mutex);
  m_mapMethod.erase(Key(classPath, name, signature));
}

void HostBridge::Clear() {
  std::lock_guard lock(m_Mutex);
  m_mapMethod.clear();
}
