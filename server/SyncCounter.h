#pragma once
// Counts the fsyncs SQLite asks for: a thin VFS over the default one that
// forwards every call and counts xSync, made the default for every database
// this process opens.
#include <cstdint>

namespace srv {

// Installs the counting VFS once; later calls do nothing.
void InstallSyncCounter();
uint64_t SyncCount();

}  // namespace srv
