// The lastwords program: a desktop window, or headless under a script.
#include "desktop/Host.h"

int main(int argc, char** argv) { return desk::runLastwords(argc, argv); }
