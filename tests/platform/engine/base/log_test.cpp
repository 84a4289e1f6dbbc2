// The log sink keeps lines in order, counts exact texts and keeps every line one line.
#include "platform/engine/base/log.h"

#include <gtest/gtest.h>

namespace {

TEST(LogSink, KeepsLinesInOrderAndCountsExactTexts) {
  // The sink is static and shared by every test in the process, so the test clears it before
  // counting and again when done.
  engine::LogSink::setEcho(false);
  engine::LogSink::clear();
  engine::log("Show Bnr");
  engine::logWarning("careful");
  engine::log("Show Bnr");
  const std::vector<std::string> expected = {"Show Bnr", "careful", "Show Bnr"};
  EXPECT_EQ(engine::LogSink::lines(), expected);
  EXPECT_EQ(engine::LogSink::count("Show Bnr"), 2);
  // "Show" is only the start of a stored line; contains, like count, matches the whole text.
  EXPECT_FALSE(engine::LogSink::contains("Show"));
  EXPECT_EQ(engine::LogSink::entries()[1].level, engine::LogLevel::Warning);
  engine::LogSink::clear();
  EXPECT_TRUE(engine::LogSink::lines().empty());
}

TEST(LogSink, EveryLineIsOneLineOfBoundedLength) {
  engine::LogSink::setEcho(false);
  engine::LogSink::clear();
  engine::logError("store: /tmp/a\nb/progress.db is locked");
  engine::log(std::string(10000, 'x'));
  ASSERT_EQ(engine::LogSink::lines().size(), 2u);
  // The newline is stored as the four characters \x0a, so one call still gives one line.
  EXPECT_EQ(engine::LogSink::lines()[0], "store: /tmp/a\\x0ab/progress.db is locked");
  // The cut keeps 4096 characters and then adds the three dots, so the stored line is 4099 long.
  EXPECT_EQ(engine::LogSink::lines()[1], std::string(4096, 'x') + "...");
  engine::LogSink::clear();
}

}  // namespace
