#pragma once

// Scratch folders and a stand-in Java program for the launch tests that run on POSIX systems.

#include "tests/TestSupport.h"
#include "tests/posix/PosixTestSupport.h"

namespace launchtest {

namespace fs = std::filesystem;

using testsupport::EnvironmentGuard;
using testsupport::ReadFile;
using testsupport::ReadLines;
using testsupport::ScratchFolder;
using testsupport::WaitForFile;
using testsupport::WriteFile;
using testsupport::posix::WriteStandIn;

}  // namespace launchtest
