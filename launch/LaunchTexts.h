#pragma once

// The texts of the launch button, in the window's language; launch/LaunchTexts.cpp holds their
// words. The caption of a refusal is the one every layer shows, platform::ErrorCaption.

#include <string>

extern const char* const VersionNotInstalledText;
extern const char* const ClientNotFoundText;

// The Java program could not be started: its path, then, on a line of its own, the working
// folder when that was what failed, and the system's reason.
std::string LaunchFailedText(const std::string& program, const std::string& folder,
                             const std::string& reason);
