#pragma once

// The texts of the worker threads and their hand-off to the UI thread that may reach the
// player, in the window's language; thread/ThreadTexts.cpp holds their words.

extern const char* const PriorityRefusedText;
extern const char* const NoUiThreadText;
extern const char* const WindowClosedText;
extern const char* const QueueFullText;
