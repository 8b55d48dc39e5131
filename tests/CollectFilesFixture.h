#pragma once

// A scratch "libraries" folder for the tests of the class path walk, and the walk over it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/CollectFiles.h"
#include "tests/TestSupport.h"

namespace collectfiles {

using Paths = std::vector<std::string>;

class Fixture : public ::testing::Test {
 protected:
  testsupport::ScratchFolder Scratch;
  std::string Top = Scratch / "libraries/";

  Paths Collect(const std::string& folder, const std::string& mask = "*.jar") {
    Paths list;
    CollectFiles(folder, mask, list);
    return list;
  }
};

}  // namespace collectfiles
