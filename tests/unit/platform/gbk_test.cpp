/*
 * Decodes a table of byte strings and compares each with its expected UTF-8, where every
 * undecodable byte becomes one U+FFFD.
 */
#include <gtest/gtest.h>

#include "core/gbk.h"

TEST(Gbk, DecodesToUtf8AndReplacesWhatIsNotGbk) {
  struct Case {
    const char* gbk;
    const char* utf8;
  } cases[] = {
      {"", ""},
      {"apple", "apple"},
      {"\xD7\xD3\xB5\xAF.png", u8"子弹.png"},
      {"\xCE\xDE\xC4\xBF\xB1\xEA", u8"无目标"},
      {"\xD4\xDA...\xD6\xAE\xD6\xD0", u8"在...之中"},
      {"ab\xD7", u8"ab\uFFFD"},  // cut off after a lead byte
      {"\xFF\xFF"
       "x",
       u8"\uFFFD\uFFFDx"},  // never GBK
  };
  for (const Case& c : cases) EXPECT_EQ(core::gbk_to_utf8(c.gbk), c.utf8) << c.gbk;
  // A null pointer is valid input and must give an empty string.
  EXPECT_EQ(core::gbk_to_utf8(nullptr), "");
}
