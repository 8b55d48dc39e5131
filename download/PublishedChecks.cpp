#include "download/FileCheck.h"

// In place before any constructor of the program runs, whatever the order of their files. The
// definition has a file of its own: a program linked with a definition of its own (the Windows
// end-to-end test's, which serves stand-ins for the game files) takes that one instead, as a
// linker takes nothing from a static library that is defined already.
constinit const FileChecks GameFileChecks = PublishedFileChecks();
