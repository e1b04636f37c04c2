/*
 * Tests the string helpers: which texts StrToInt accepts or refuses with EConvertError and its
 * exact message, what Trim strips from each end, that UpperCase changes only ASCII, and what
 * Format and FloatToStr print.
 */
#include "platform/vcl/SysUtils.h"

#include <gtest/gtest.h>

TEST(StrToInt, AcceptsSignedDecimalAndHex) {
  struct Case {
    const char* text;
    int value;
  };
  // Both a leading $ and 0x read as hex, so "$1F" gives 31. Leading zeros, a plus sign and a
  // leading blank are accepted. The lowest int is written as -2147483647 - 1 because the literal
  // 2147483648 does not fit in an int.
  const Case cases[] = {{"0", 0},     {"5", 5},
                        {"05", 5},    {"+3", 3},
                        {"-2", -2},   {"$1F", 31},
                        {"0x10", 16}, {"2147483647", 2147483647},
                        {" 7", 7},    {"-2147483648", -2147483647 - 1}};
  for (const Case& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RefusesWhatIsNoNumber) {
  // Refused texts include a trailing blank, a leading tab, a bare sign or hex prefix, and anything
  // one past the int range. Each refusal must quote the text in the message.
  for (const char* text : {"", "abc", "1a", "7 ", "-", "2147483648", "99999999999999999999", "\t5", "0x"}) {
    try {
      StrToInt(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid integer value");
    }
  }
}

TEST(Trim, RemovesControlCharactersAndBlanksAtBothEnds) {
  // Control characters such as \x01 go along with blanks, but only at the ends; the inner tab in
  // "a\tb" stays.
  EXPECT_EQ(Trim(" \t\r\nLEVEL 5\x01 \n"), "LEVEL 5");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("a\tb"), "a\tb");
}

TEST(UpperCase, UpperCasesAsciiAndKeepsTheRest) {
  EXPECT_EQ(UpperCase("+left 5x"), "+LEFT 5X");
  EXPECT_EQ(UpperCase("\xE9"), "\xE9");
}

TEST(Format, FormatsTextsAndNumbers) {
  EXPECT_EQ(Format("DDTest Error: %s :%d %s", "Flip", -5, "x"), "DDTest Error: Flip :-5 x");
  EXPECT_EQ(FloatToStr(0.0), "0");
  EXPECT_EQ(FloatToStr(1234.0), "1234");
}
