// The default error report's text and the program title that captions it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/ErrorText.h"

namespace {

struct TextCase {
  std::string Message;
  std::string Shown;
};

TEST(ErrorReportText, AppendsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  const std::vector<TextCase> cases{
      {"Invalid data type for 'RMin'", "Invalid data type for 'RMin'"},  // "'" sorts before "."
      {"Failed to set data for 'Login'", "Failed to set data for 'Login'"},
      {"Connection refused", "Connection refused."},
      {"Already ends here.", "Already ends here."},
      {"Ends with a dash -", "Ends with a dash -"},     // '-' is 0x2D, just before '.'
      {"Ends with a slash /", "Ends with a slash /."},  // '/' is 0x2F, just after '.'
      {"Code 42", "Code 42."},
      {"Wait!", "Wait!"},
      {"Папка не найдена", "Папка не найдена."},  // UTF-8 bytes count as above '.'
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorReportText(c.Message), c.Shown) << c.Message;
}

TEST(ProgramTitle, FileNameCutAtTheFirstDotFirstLetterKeptTheRestLowered) {
  const std::vector<TextCase> cases{
      {"kestorin", "kestorin"},
      {"/usr/bin/KESTORIN.bin.x", "Kestorin"},
      {"./build/app/kestorin", "kestorin"},
      {"/opt/kv/Kestorin.exe", "Kestorin"},
      {"/home/me/my.dir/kestorin-Dev", "kestorin-dev"},  // a dot in a folder name is no cut
      {"/usr/bin/2FAST", "2fast"},
      {"/usr/bin/kESTORIN", "kestorin"},
      {"/usr/bin/.hidden", ""},
      {"/usr/bin/Лаунчер.x", "Лаунчер"},  // letters outside ASCII are kept as they are
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramTitle(c.Message), c.Shown) << c.Message;
}

}  // namespace
