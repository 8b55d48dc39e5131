// kv-make-mirror: the mirror tool's program (mirror/MakeMirror.h), by the published sums.

#include <iostream>
#include <string>
#include <vector>

#include "mirror/MakeMirror.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return RunMakeMirror(arguments, PublishedMirrorFiles(), std::cout, std::cerr);
}
