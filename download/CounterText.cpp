/*
 * Spells the counter into a fixed buffer with constexpr code, so the same steps make the build's
 * constant and each run-time string.
 */
#include "download/CounterText.h"

#include <array>
#include <cstddef>

#include "download/Manifest.h"

namespace {

// "(saved/total)" in a buffer of fixed size, so that the build can spell it out as well as a run.
struct CounterChars {
  // Room for two ints of up to 10 digits, two brackets and a slash: 23 characters.
  std::array<char, 24> Chars{};
  std::size_t Size = 0;

  constexpr void Append(std::string_view text) {
    for (char c : text) Chars[Size++] = c;
  }
  constexpr void AppendNumber(int number) {
    std::array<char, 11> digits{};
    std::size_t count = 0;
    // Digits come out last first, 120 as 0, 2, 1, and are copied backwards. The body runs once
    // even for 0; number must not be negative.
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number > 0);
    while (count > 0) Chars[Size++] = digits[--count];
  }
  constexpr std::string_view View() const { return {Chars.data(), Size}; }
};

constexpr CounterChars Counter(int saved) {
  CounterChars text;
  text.Append("(");
  text.AppendNumber(saved);
  text.Append("/");
  text.AppendNumber(GameFilesCount);
  text.Append(")");
  return text;
}

constexpr CounterChars EmptyCounterChars = Counter(0);

}  // namespace

constinit const std::string_view EmptyCounterText = EmptyCounterChars.View();

std::string CounterText(int index) { return std::string(Counter(index + 1).View()); }
