#pragma once

// The places the launch looks for Java in, in test programs: linked in place of the
// launcher's own (app/core/LaunchJavaPlaces.h), they are this computer's unless a test names
// others.

#include <optional>
#include <utility>

#include "platform/JavaRuntimes.h"

namespace testsupport {

// Names the places of every launch from now on; std::nullopt gives this computer's again.
void SetLaunchJavaPlaces(std::optional<platform::JavaPlaces> places);

// Names them for the scope of a test, and gives this computer's back.
class JavaPlacesGuard {
 public:
  explicit JavaPlacesGuard(platform::JavaPlaces places) { SetLaunchJavaPlaces(std::move(places)); }
  ~JavaPlacesGuard() { SetLaunchJavaPlaces(std::nullopt); }
  JavaPlacesGuard(const JavaPlacesGuard&) = delete;
  JavaPlacesGuard& operator=(const JavaPlacesGuard&) = delete;
};

}  // namespace testsupport
