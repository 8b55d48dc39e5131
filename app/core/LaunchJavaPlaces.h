#pragma once

#include "platform/JavaRuntimes.h"

// Where the launch looks for Java when the Java folder holds none: this computer's places
// (platform::SystemJavaPlaces), read at each such click. Alone in its file, so that a test
// program can link places of its own in its stead (tests/TestJavaPlaces.h).
platform::JavaPlaces LaunchJavaPlaces();
