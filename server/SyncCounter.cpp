/*
 * Sits between SQLite and the platform's file layer and tallies sync requests on their way
 * through. Installing it registers a table of forwarding functions as the new default VFS. From
 * then on Open has the base VFS open its own file inside ours, and later file calls are passed on
 * to that inner file. The tally and the base pointer are process-wide, and a database opened
 * before the installation is not counted.
 */
#include "server/SyncCounter.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

namespace srv {
namespace {

// Relaxed order is enough: the number is a plain tally and no other memory is published through
// it.
std::atomic<uint64_t> g_syncs{0};
sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;

// Our file: the io methods first, the base VFS's file right after.
struct CountedFile {
  // Must stay the first member: SQLite knows the file by its sqlite3_file pointer, which Of casts
  // back to CountedFile.
  sqlite3_file base;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

CountedFile* Of(sqlite3_file* f) { return reinterpret_cast<CountedFile*>(f); }

int Close(sqlite3_file* f) { return Of(f)->real()->pMethods->xClose(Of(f)->real()); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Of(f)->real()->pMethods->xRead(Of(f)->real(), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  return Of(f)->real()->pMethods->xWrite(Of(f)->real(), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 n) { return Of(f)->real()->pMethods->xTruncate(Of(f)->real(), n); }
// Counted before forwarding, so a sync that then fails is in the total too.
int Sync(sqlite3_file* f, int flags) {
  g_syncs.fetch_add(1, std::memory_order_relaxed);
  return Of(f)->real()->pMethods->xSync(Of(f)->real(), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* n) { return Of(f)->real()->pMethods->xFileSize(Of(f)->real(), n); }
int Lock(sqlite3_file* f, int l) { return Of(f)->real()->pMethods->xLock(Of(f)->real(), l); }
int Unlock(sqlite3_file* f, int l) { return Of(f)->real()->pMethods->xUnlock(Of(f)->real(), l); }
int CheckLock(sqlite3_file* f, int* r) { return Of(f)->real()->pMethods->xCheckReservedLock(Of(f)->real(), r); }
int FileControl(sqlite3_file* f, int op, void* a) { return Of(f)->real()->pMethods->xFileControl(Of(f)->real(), op, a); }
int SectorSize(sqlite3_file* f) { return Of(f)->real()->pMethods->xSectorSize(Of(f)->real()); }
int DeviceChars(sqlite3_file* f) { return Of(f)->real()->pMethods->xDeviceCharacteristics(Of(f)->real()); }
int ShmMap(sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
  return Of(f)->real()->pMethods->xShmMap(Of(f)->real(), pg, sz, ext, p);
}
int ShmLock(sqlite3_file* f, int off, int n, int flags) { return Of(f)->real()->pMethods->xShmLock(Of(f)->real(), off, n, flags); }
void ShmBarrier(sqlite3_file* f) { Of(f)->real()->pMethods->xShmBarrier(Of(f)->real()); }
int ShmUnmap(sqlite3_file* f, int del) { return Of(f)->real()->pMethods->xShmUnmap(Of(f)->real(), del); }
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Of(f)->real()->pMethods->xFetch(Of(f)->real(), o, n, p); }
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Of(f)->real()->pMethods->xUnfetch(Of(f)->real(), o, p); }

const sqlite3_io_methods kMethods = {3,        Close,      Read,        Write,    Truncate,    Sync,
                                     FileSize, Lock,       Unlock,      CheckLock, FileControl, SectorSize,
                                     DeviceChars, ShmMap,  ShmLock,     ShmBarrier, ShmUnmap,  Fetch,
                                     Unfetch};

// The same methods under the base file's version, so SQLite never calls one
// the base file lacks.
const sqlite3_io_methods* MethodsOf(int version) {
  // Built once on first use and kept for the life of the process, because open files point into
  // it. A base file of version 2 gets entry 1, whose iVersion of 2 keeps SQLite from calling Fetch
  // and Unfetch.
  static const auto tables = [] {
    std::array<sqlite3_io_methods, 3> t{kMethods, kMethods, kMethods};
    for (int v = 1; v <= 3; ++v) t[static_cast<size_t>(v - 1)].iVersion = v;
    return t;
  }();
  return &tables[static_cast<size_t>(std::clamp(version, 1, 3) - 1)];
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  CountedFile* file = Of(f);
  // Cleared first because SQLite calls xClose even after a failed open if pMethods is set.
  file->base.pMethods = nullptr;
  const int rc = g_base->xOpen(g_base, name, file->real(), flags, outFlags);
  // Only a file the base opened is ours to close.
  if (rc == SQLITE_OK && file->real()->pMethods) file->base.pMethods = MethodsOf(file->real()->pMethods->iVersion);
  return rc;
}

// A directory sync asked for by `sync` happens inside the base VFS and does not reach the tally.
int Delete(sqlite3_vfs*, const char* n, int sync) { return g_base->xDelete(g_base, n, sync); }
int Access(sqlite3_vfs*, const char* n, int flags, int* r) { return g_base->xAccess(g_base, n, flags, r); }
int FullPath(sqlite3_vfs*, const char* n, int size, char* out) { return g_base->xFullPathname(g_base, n, size, out); }
void* DlOpen(sqlite3_vfs*, const char* n) { return g_base->xDlOpen(g_base, n); }
void DlError(sqlite3_vfs*, int n, char* m) { g_base->xDlError(g_base, n, m); }
void (*DlSym(sqlite3_vfs*, void* h, const char* s))(void) { return g_base->xDlSym(g_base, h, s); }
void DlClose(sqlite3_vfs*, void* h) { g_base->xDlClose(g_base, h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return g_base->xRandomness(g_base, n, out); }
int Sleep(sqlite3_vfs*, int us) { return g_base->xSleep(g_base, us); }
int CurrentTime(sqlite3_vfs*, double* t) { return g_base->xCurrentTime(g_base, t); }
int LastError(sqlite3_vfs*, int n, char* m) { return g_base->xGetLastError ? g_base->xGetLastError(g_base, n, m) : 0; }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return g_base->xCurrentTimeInt64(g_base, t); }

}  // namespace

void InstallSyncCounter() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_base = sqlite3_vfs_find(nullptr);
    // CurrentTimeInt64 needs a base of version 2 or later. After this return the default VFS stays
    // in place and the count stays 0.
    if (!g_base || g_base->iVersion < 2) return;  // nothing to count through
    g_vfs = sqlite3_vfs{};
    g_vfs.iVersion = 2;
    // SQLite allocates this many bytes per file, so it must cover our header and the base's file
    // behind it: an 8-byte header and a base file of 120 bytes make 128.
    g_vfs.szOsFile = static_cast<int>(sizeof(CountedFile)) + g_base->szOsFile;
    g_vfs.mxPathname = g_base->mxPathname;
    g_vfs.zName = "lw-sync-count";
    g_vfs.xOpen = Open;
    g_vfs.xDelete = Delete;
    g_vfs.xAccess = Access;
    g_vfs.xFullPathname = FullPath;
    g_vfs.xDlOpen = DlOpen;
    g_vfs.xDlError = DlError;
    g_vfs.xDlSym = DlSym;
    g_vfs.xDlClose = DlClose;
    g_vfs.xRandomness = Randomness;
    g_vfs.xSleep = Sleep;
    g_vfs.xCurrentTime = CurrentTime;
    g_vfs.xGetLastError = LastError;
    g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // Comes last, since SQLite may use the table as soon as it is registered. It keeps the
    // pointer, so g_vfs must outlive this call; the 1 makes it the default.
    sqlite3_vfs_register(&g_vfs, 1);
  });
}

uint64_t SyncCount() { return g_syncs.load(std::memory_order_relaxed); }

}  // namespace srv
