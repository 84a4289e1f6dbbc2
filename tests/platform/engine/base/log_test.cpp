// The log sink keeps lines in order and counts exact texts.
#include "platform/engine/base/log.h"

#include <gtest/gtest.h>

namespace {

TEST(LogSink, KeepsLinesInOrderAndCountsExactTexts) {
  engine::LogSink::setEcho(false);
  engine::LogSink::clear();
  engine::log("Show Bnr");
  engine::logWarning("careful");
  engine::log("Show Bnr");
  const std::vector<std::string> expected = {"Show Bnr", "careful", "Show Bnr"};
  EXPECT_EQ(engine::LogSink::lines(), expected);
  EXPECT_EQ(engine::LogSink::count("Show Bnr"), 2);
  EXPECT_FALSE(engine::LogSink::contains("Show"));
  EXPECT_EQ(engine::LogSink::entries()[1].level, engine::LogLevel::Warning);
  engine::LogSink::clear();
  EXPECT_TRUE(engine::LogSink::lines().empty());
}

}  // namespace
