#pragma once

#include <string>
#include <string_view>

// The download counter, "(saved/total)", with the total of this system's list. Both texts come
// from one builder in download/CounterText.cpp.

// The counter's text before the first file, "(0/total)": a constant of the build, so the window
// can show it from the start.
extern const std::string_view EmptyCounterText;

// The counter after entry index: "(index + 1/total)".
std::string CounterText(int index);
