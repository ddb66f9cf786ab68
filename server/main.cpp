// The reference game server; grows with the server work.
#include <cstdio>

int main() {
  std::puts("lastwords-server: not built yet");
  return 0;
}
