#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace platform {

// A failure the launcher words itself, in the window's language: what() is the text a player
// reads, as it is. Every layer throws its own texts as this type, so that a catch can tell them
// from a library's or the standard library's English.
class LauncherError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a player reads for any error caught on its way to a box: the launcher's own text as it
// is; a std::system_error's code through the classifier of platform/SystemError.h; memory that
// ran out as such; anything else as an internal error, named by its type, never by its what().
std::string FailureText(const std::exception& error);

}  // namespace platform
