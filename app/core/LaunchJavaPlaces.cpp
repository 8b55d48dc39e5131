/*
 * Forwards each call to the platform layer and stores nothing itself.
 */
#include "app/core/LaunchJavaPlaces.h"

platform::JavaPlaces LaunchJavaPlaces() { return platform::SystemJavaPlaces(); }
