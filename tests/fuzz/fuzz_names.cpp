// Any bytes as each of the three name files: loading and picking must stay
// inside the tables, and every picked text must end inside its field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "data/NameRandData.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void CheckText(const char* text, size_t cap) {
  if (!text || strnlen(text, cap) >= cap) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto files = fuzz::QuietMemoryFiles();
  const eng::Bytes bytes(data, data + size);
  // The same bytes as all three files, and Build over them.
  files->add("NameMData.dat", bytes);
  files->add("NameXData.dat", bytes);
  files->add("LastWordsData.dat", bytes);
  static auto names = std::make_unique<NameRandData>();
  names->Clear();
  const bool built = names->Build();
  if (built != (size != 0)) std::abort();
  if (names->m_nNameMCount < 0 || names->m_nNameMCount > MAX_NAME_M) std::abort();
  if (names->m_nNameXCount < 0 || names->m_nNameXCount > MAX_NAME_X) std::abort();
  if (names->m_nDescCount < 0 || names->m_nDescCount > MAX_DESC) std::abort();
  for (int i = 0; i < 8; ++i) {
    CheckText(names->GetNameXByIndex(), 8);
    CheckText(names->GetNameMByIndex(), 16);
    CheckText(names->GetDescByIndex(), 64);
  }
  return 0;
}
