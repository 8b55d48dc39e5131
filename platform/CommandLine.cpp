/*
 * Scans the text once from left to right: the outer loop finds where an argument starts, and the
 * inner one takes a run of backslashes, possibly empty, together with the character after it.
 */
#include "platform/CommandLine.h"

namespace platform {

namespace {

constexpr char Quote = '"';
constexpr char Backslash = '\\';

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  const std::size_t end = text.size();
  while (true) {
    while (i < end && IsBlank(text[i])) ++i;
    if (i == end) break;

    std::string argument;
    bool inQuotes = false;
    while (true) {
      std::size_t backslashes = 0;
      while (i < end && text[i] == Backslash) {
        ++backslashes;
        ++i;
      }
      bool copyCharacter = true;
      if (i < end && text[i] == Quote) {
        if (backslashes % 2 == 0) {
          if (inQuotes && i + 1 < end && text[i + 1] == Quote) {
            ++i;  // "" inside a quoted part: the second quote is taken literally
          } else {
            copyCharacter = false;
            inQuotes = !inQuotes;
          }
        }
        // With three backslashes before a quote, the odd count keeps the quote as text and 3 / 2
        // leaves one backslash.
        backslashes /= 2;
      }
      argument.append(backslashes, Backslash);
      // Tested after the append, so backslashes ending the text are kept; an unclosed quoted part
      // runs to the end.
      if (i == end || (!inQuotes && IsBlank(text[i]))) break;
      if (copyCharacter) argument.push_back(text[i]);
      ++i;
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace platform
