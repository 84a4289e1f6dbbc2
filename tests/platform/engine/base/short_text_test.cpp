// Bad values in error lines: quoted, escaped onto one line, cut to a prefix that never splits a UTF-8 sequence.
#include "platform/engine/base/short_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortText, QuotesEscapesAndCuts) {
  struct Case {
    std::string text;
    size_t max;
    std::string quoted;
  };
  const Case cases[] = {
      {"plain", 48, "\"plain\""},
      {"a\"b\\c", 48, "\"a\\\"b\\\\c\""},
      {"line\nbreak\t\x7f", 48, "\"line\\x0abreak\\x09\\x7f\""},
      {std::string(60, 'x'), 4, "\"xxxx...\" (60 bytes)"},
      // "é" is two bytes; a cut inside it keeps it out whole.
      {"ab\xc3\xa9z", 3, "\"ab...\" (5 bytes)"},
      {"ab\xc3\xa9z", 4, "\"ab\xc3\xa9...\" (5 bytes)"},
      {"\xff\xfe", 48, "\"\xff\xfe\""},  // not UTF-8, but one line: the report writer deals with the encoding
  };
  for (const Case& c : cases) EXPECT_EQ(engine::quotedShort(c.text, c.max), c.quoted) << c.text;
}

TEST(ShortText, OneLineKeepsTextOnOneLineAndBounded) {
  EXPECT_EQ(engine::oneLine("integrity check: *** in database main ***\nPage 3: never used"),
            "integrity check: *** in database main ***\\x0aPage 3: never used");
  EXPECT_EQ(engine::oneLine(std::string(100, 'y'), 10), std::string(10, 'y') + "...");
  EXPECT_EQ(engine::oneLine("short", 10), "short");
  // The bound holds for the escaped text, not only the input, and a UTF-8 sequence is kept whole or left out.
  EXPECT_EQ(engine::oneLine(std::string(100, '\x1b'), 12), "\\x1b\\x1b\\x1b...");
  EXPECT_EQ(engine::oneLine("a\xc3\xa9", 2), "a...");
  EXPECT_EQ(engine::oneLine("a\xc3\xa9", 3), "a\xc3\xa9");
  // A lead byte without its continuation does not swallow the newline after it.
  EXPECT_EQ(engine::oneLine("\xc3\n", 20), "\xc3\\x0a");
}

}  // namespace
