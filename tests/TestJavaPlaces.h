#pragma once

// The places the launch looks for Java in, in test programs: linked in place of the
// launcher's own (app/core/LaunchJavaPlaces.h), they are this computer's unless a test names
// others.

#include <optional>

#include "platform/JavaRuntimes.h"

namespace testsupport {

// Names the places of every launch from now on; std::nullopt gives this computer's again.
void SetLaunchJavaPlaces(std::optional<platform::JavaPlaces> places);

}  // namespace testsupport
