#pragma once
// Reads a whole packaged file into a memory stream. CMainApp::GetFileData
// forwards here; the loaders of data/ call it directly.
#include <functional>
#include <vector>

class CBombMemoryStream;

// `path` is a full path from the engine's file access. On success the bytes
// go to `owner`, the stream is pointed at them (position 0, size = file size)
// and the size is returned. A null path, a missing, unreadable or empty file
// gives 0 and leaves both the stream and `owner` as they were: the stream may
// still point into `owner`'s old bytes.
unsigned long GetFileData(const char* path, CBombMemoryStream& stream, std::vector<unsigned char>& owner);

// Copies a text of at most `cap - 1` bytes into a zero-filled buffer of `cap`
// bytes, cut at a character boundary, so the result is always terminated.
// Null source gives an empty text.
void CopyText(char* dst, int cap, const char* src);

// Zeroes the last byte of a fixed text field filled from a file, so a text
// that uses the whole width still ends inside its field.
template <int N>
void TerminateText(char (&field)[N]) {
  field[N - 1] = '\0';
}

// The row count at the start of a table file, limited to 0..capacity; a
// count outside that range is logged. The stream advances past the count.
int ReadRowCount(CBombMemoryStream& stream, int capacity, const char* path);

// The Build of a table read from one packaged file: 0 when `built` is already
// set, or when `load` (given the file's full path) fails, which is logged as
// "load <file> failed"; otherwise `built` becomes 1 and 1 is returned.
int BuildTableFile(int& built, const char* file, const std::function<bool(const char*)>& load);
