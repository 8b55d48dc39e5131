#include "app/core/ErrorText.h"

#include "platform/Folders.h"

namespace {

constexpr char SentenceEnd = '.';

}  // namespace

std::string ErrorReportText(const std::string& message) {
  if (message.empty()) return message;
  const auto last = static_cast<unsigned char>(message.back());
  if (last > static_cast<unsigned char>(SentenceEnd)) return message + SentenceEnd;
  return message;
}

std::string ProgramTitle(const std::string& executablePath) {
  std::string title = platform::SplitPath(executablePath).Name;
  if (const auto dot = title.find(SentenceEnd); dot != std::string::npos) title.resize(dot);
  // The first letter stays as it is. std::tolower follows the C locale; only plain ASCII
  // letters are meant.
  for (std::string::size_type i = 1; i < title.size(); ++i) {
    const auto c = static_cast<unsigned char>(title[i]);
    if (c >= 'A' && c <= 'Z') title[i] = static_cast<char>(c - 'A' + 'a');
  }
  return title;
}
