/*
 * Answers LaunchJavaPlaces() with the places last set, or the system's when none are, under one
 * mutex.
 */
#include "tests/TestJavaPlaces.h"

#include <mutex>
#include <utility>

#include "app/core/LaunchJavaPlaces.h"

namespace {

std::mutex Lock;
std::optional<platform::JavaPlaces> Named;

}  // namespace

namespace testsupport {

void SetLaunchJavaPlaces(std::optional<platform::JavaPlaces> places) {
  std::lock_guard lock(Lock);
  Named = std::move(places);
}

}  // namespace testsupport

platform::JavaPlaces LaunchJavaPlaces() {
  {
    // Held while Named is copied out, released before the system is asked.
    std::lock_guard lock(Lock);
    if (Named) return *Named;
  }
  return platform::SystemJavaPlaces();
}
