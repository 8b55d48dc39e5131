#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a parameter text in the Windows command-line form into its arguments, by the rules
// of the Microsoft C runtime (the rules java.exe itself applies on Windows, so the game gets
// the same arguments on every system):
// - blanks (space, tab) outside double quotes separate arguments; runs of them count as one;
// - a double quote starts or ends a quoted part, which may hold blanks; quoted parts and
//   plain parts next to each other make one argument, and "" alone is an empty argument;
// - 2n backslashes before a double quote give n backslashes, and the quote starts or ends a
//   quoted part; 2n+1 backslashes before one give n backslashes and a literal quote;
// - backslashes anywhere else are literal;
// - inside a quoted part, "" gives a literal quote and the part goes on (the rule of the
//   C runtime since Visual C++ 2008; CommandLineToArgvW, older, ends the part there).
std::vector<std::string> SplitCommandLine(std::string_view text);

}  // namespace platform
