#pragma once

// The texts of the launch button, in the window's language; launch/LaunchTexts.cpp holds their
// words. The caption of a refusal is the one every layer shows, platform::ErrorCaption.

#include <string>

extern const char* const VersionNotInstalledText;
extern const char* const ClientNotFoundText;

// The Java folder holds no program of the launch mode (javaw.exe, java.exe or java): the
// question whether to start the game with the runtime found elsewhere, and the refusal when
// there is none.
std::string UseFoundJavaText(const std::string& folder, const std::string& program,
                             const std::string& found);
// The caption of that question.
extern const char* const UseFoundJavaCaption;
std::string NoJavaText(const std::string& folder, const std::string& program);

// A path of the game that the Java runtime could not read in any form: folder is the part of it
// whose name is at fault.
std::string UnreadablePathText(const std::string& folder);

// The Java program could not be started: its path, then, on a line of its own, the working
// folder when that was what failed, and the system's reason.
std::string LaunchFailedText(const std::string& program, const std::string& folder,
                             const std::string& reason);
