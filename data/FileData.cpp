/*
 * Shared steps of the table loaders: BuildTableFile resolves the path and calls the loader, which
 * fetches the bytes with GetFileData and bounds its row loop with ReadRowCount. The byte vector
 * belongs to the caller and must outlive the reads from the stream.
 */
#include "data/FileData.h"

#include <climits>
#include <cstring>
#include <string>

#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/Utf8.h"
#include "net/CBombMemoryStream.h"

unsigned long GetFileData(const char* path, CBombMemoryStream& stream, std::vector<unsigned char>& owner) {
  if (!path) return 0;
  eng::Bytes bytes = eng::Services::files().readBinary(path);
  if (bytes.empty()) return 0;
  // The stream counts in int.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    eng::Log("file \"%s\" is too large to read", path);
    return 0;
  }
  // The move comes first, because the stream is given the address of the bytes in their new owner.
  owner = std::move(bytes);
  const unsigned long size = owner.size();
  stream.SetData(owner.data(), size);
  stream.SetSize(static_cast<int>(size));
  return size;
}

void CopyText(char* dst, int cap, const char* src) {
  if (!dst || cap <= 0) return;
  std::memset(dst, 0, static_cast<size_t>(cap));
  if (!src) return;
  eng::utf8CopyFit(std::span<char>(dst, static_cast<size_t>(cap)), src);
}

int ReadRowCount(CBombMemoryStream& stream, int capacity, const char* path) {
  const int count = stream.GetInt();
  // With a capacity of 50, a count of 60 gives 50 and -3 gives 0.
  if (count < 0 || count > capacity) {
    eng::Log("data file \"%s\" claims %d rows, keeping %d", path ? path : "", count, count < 0 ? 0 : capacity);
    return count < 0 ? 0 : capacity;
  }
  return count;
}

int BuildTableFile(int& built, const char* file, const std::function<bool(const char*)>& load) {
  if (built) return 0;
  const std::string path = eng::Services::files().fullPath(file);
  if (!load(path.c_str())) {
    eng::Log("load %s failed", file);
    return 0;
  }
  // Set only after a successful load, so a later call can try a failed one again.
  built = 1;
  return 1;
}
