#pragma once

// The texts of the window and its handlers, in the window's language; app/core/AppTexts.cpp
// holds their words. The two settings messages are in English, word for word as players and
// their guides quote them. The caption of a refusal is the one every layer shows,
// platform::ErrorCaption.

#include <string>
#include <string_view>

#include "platform/PlatformTexts.h"

extern const char* const SavedText;
extern const char* const SavedCaption;
extern const char* const NoVersionText;
// The version field holds more than one folder's name (see IsVersionName).
std::string NotAVersionNameText(const std::string& version);
extern const char* const UnknownErrorText;

// The buttons of a question box.
extern const char* const YesButtonText;
extern const char* const NoButtonText;

// A saved value that is not text, and a value that could not be saved.
std::string InvalidDataTypeText(const std::string& name);
std::string FailedToSetDataText(const std::string& name);

// The window or one of its controls could not be made.
extern const char* const WindowNotMadeText;
std::string ControlNotMadeText(std::string_view control);
