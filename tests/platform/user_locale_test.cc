/*
 * Checks which locale names count as UTF-8, in Unix and Windows spelling.
 */
#include "platform/user_locale.h"

#include <gtest/gtest.h>

namespace tolka {
namespace {

TEST(LocaleName, NamesUtf8InAnySpellingTheHostsUse) {
  EXPECT_TRUE(locale_name_is_utf8("en_US.UTF-8"));
  EXPECT_TRUE(locale_name_is_utf8("C.utf8"));
  // Windows names the code page by number: 65001 is UTF-8.
  EXPECT_TRUE(locale_name_is_utf8("English_United States.65001"));
  EXPECT_FALSE(locale_name_is_utf8("C"));
  EXPECT_FALSE(locale_name_is_utf8("de_DE.ISO-8859-1"));
  EXPECT_FALSE(locale_name_is_utf8("English_United States.1252"));
}

}  // namespace
}  // namespace tolka
