// The desktop and headless host; grows with the host work.
#include <cstdio>

int main() {
  std::puts("lastwords: the desktop host is not built yet");
  return 0;
}
