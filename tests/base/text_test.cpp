/*
 * Checks ASCII case handling and the functions that count and cut UTF-8 text by code points.
 */
#include "base/text.h"

#include <gtest/gtest.h>

namespace mimkelv {
namespace {

TEST(TextTest, CaseAndAffixes) {
  EXPECT_EQ(ToLowerAscii("A.ZiP"), "a.zip");
  EXPECT_TRUE(EqualsNoCase("B.HTX", "b.htx"));
  EXPECT_FALSE(EqualsNoCase("a", "ab"));
  EXPECT_TRUE(EndsWithNoCase("x.PICS", "pics"));
  EXPECT_FALSE(EndsWithNoCase("cs", "pics"));
}

TEST(TextTest, CountsCodePointsNotBytes) {
  EXPECT_EQ(CharCount("abc"), 3u);
  EXPECT_EQ(CharCount("\xC3\xA4\xC3\xB6"), 2u);  // two umlauts
  // Two characters are three bytes here, so a cut by bytes would lose the "a" umlaut's first byte.
  EXPECT_EQ(LastChars("ab\xC3\xA4z", 2), "\xC3\xA4z");
  EXPECT_EQ(LastChars("ab", 4), "ab");
  EXPECT_EQ(FirstChars("\xC3\xA4"
                       "bc",
                       2),
            "\xC3\xA4"
            "b");
}

}  // namespace
}  // namespace mimkelv
