// kv-make-mirror: the mirror tool's program (mirror/MakeMirror.h), by the published sums.

#include <iostream>
#include <string>
#include <vector>

#include "mirror/MakeMirror.h"
#include "platform/Process.h"

int main(int argc, char** argv) {
  platform::RaiseOpenFileLimit();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return RunMakeMirror(arguments, PublishedMirrorFiles(), std::cout, std::cerr);
}
