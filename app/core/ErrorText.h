#pragma once

#include <string>

// The text of the default error report: the error's message, with "." appended when its last
// byte sorts after "." (bytes compared as unsigned, so a message ending in a letter of any
// script gets one, while "...'" or "done." do not). An empty message stays empty.
std::string ErrorReportText(const std::string& message);

// The program's title, which captions the default error report: the file name of the
// executable without its folder, cut at its first ".", its first letter as it is and every
// letter after it lower-cased ("/usr/bin/kestorin" gives "kestorin", "Kestorin.exe" and
// "/usr/bin/KESTORIN.bin.x" give "Kestorin").
// Only ASCII letters change case; other bytes of a UTF-8 name are kept as they are, so no
// character is ever split.
std::string ProgramTitle(const std::string& executablePath);
