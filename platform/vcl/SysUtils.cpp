/*
 * Implements the run-time helpers on the C library. Format sizes its result with one vsnprintf
 * pass and writes it with a second pass on a copied argument list. StrToInt parses by hand with
 * 32-bit range checks and throws EConvertError. The case, trim and number helpers work byte by
 * byte or through std::to_string.
 */
#include "platform/vcl/SysUtils.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdarg>

std::string FormatList(const char* format, std::va_list args) {
  std::va_list again;
  va_copy(again, args);
  // This measuring pass uses up args, so the writing pass takes the copy; a negative result, a
  // format error, gives an empty string.
  const int n = std::vsnprintf(nullptr, 0, format, args);
  std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
  // size + 1 leaves room for the terminating zero vsnprintf writes, which std::string's buffer
  // allows.
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
  va_end(again);
  return out;
}

std::string Format(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string out = FormatList(format, args);
  va_end(args);
  return out;
}

int StrToInt(const std::string& text) {
  auto fail = [&text]() -> int { throw EConvertError(Format("'%s' is not a valid integer value", text.c_str())); };
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;  // leading blanks, as the run-time library allows
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Nothing left after blanks, sign and prefix is no number, e.g. "", "-" or "$".
  if (i >= text.size()) return fail();
  long long value = 0;
  for (; i < text.size(); ++i) {
    int c = static_cast<unsigned char>(text[i]);
    int digit;
    if (std::isdigit(c)) {
      digit = c - '0';
    } else if (base == 16 && std::isxdigit(c)) {
      // Reached only for a-f or A-F, since decimal digits were taken above.
      digit = std::tolower(c) - 'a' + 10;
    } else {
      return fail();
    }
    value = value * base + digit;
    // Stops an overlong number before value*base can overflow; anything wider than 32 bits fails.
    if (value > static_cast<long long>(UINT_MAX)) return fail();
  }
  if (negative) value = -value;
  if (base == 10 && (value > INT_MAX || value < INT_MIN)) return fail();
  // E.g. $FFFFFFFF is 4294967295, which becomes -1.
  if (base == 16 && !negative && value > INT_MAX) value -= 0x100000000LL;  // hex wraps as 32 bits
  // Catches a negative hex value beyond the signed range, e.g. -$FFFFFFFF.
  if (value > INT_MAX || value < INT_MIN) return fail();
  return static_cast<int>(value);
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Trim(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) < 33) ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) < 33) --last;
  return std::string(text.substr(first, last - first));
}

std::string IntToStr(long long value) { return std::to_string(value); }

std::string FloatToStr(double value) {
  // Whole numbers under 1e15 print as integers (3.0 as "3"); the rest, infinities and NaN
  // included, print with 15 significant digits.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  return Format("%.15g", value);
}
