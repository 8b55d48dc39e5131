// A native library for the old-style Java stand-in to load (tests/win32/OldJava.cpp): it need
// do nothing but load.

#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
