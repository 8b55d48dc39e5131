#include "app/core/ErrorText.h"

#include "platform/FileSystem.h"

namespace {

constexpr char SentenceEnd = '.';

bool IsFolderSeparator(char c) {
  return platform::FolderPartEnds.find(c) != std::string_view::npos;
}

}  // namespace

std::string ErrorReportText(const std::string& message) {
  if (message.empty()) return message;
  const auto last = static_cast<unsigned char>(message.back());
  if (last > static_cast<unsigned char>(SentenceEnd)) return message + SentenceEnd;
  return message;
}

std::string ProgramTitle(const std::string& executablePath) {
  std::string::size_type nameStart = 0;
  for (std::string::size_type i = 0; i < executablePath.size(); ++i) {
    if (IsFolderSeparator(executablePath[i])) nameStart = i + 1;
  }
  std::string title = executablePath.substr(nameStart);
  if (const auto dot = title.find(SentenceEnd); dot != std::string::npos) title.resize(dot);
  // The first letter stays as it is. std::tolower follows the C locale; only plain ASCII
  // letters are meant.
  for (std::string::size_type i = 1; i < title.size(); ++i) {
    const auto c = static_cast<unsigned char>(title[i]);
    if (c >= 'A' && c <= 'Z') title[i] = static_cast<char>(c - 'A' + 'a');
  }
  return title;
}
