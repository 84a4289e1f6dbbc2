// The JSON record reader: exact member names, missing members empty, anything but an object refused.
#include <gtest/gtest.h>

#include "platform/engine/web/json_record.h"

namespace {

using engine::web::JsonRecord;

// Parses literal JSON texts and looks at what the reader hands back: members of an accepted record
// through text() and has(), or a fragment of the error for a refused input. A member that is not a
// string counts as absent, so has() is what tells an empty string from a missing one.
TEST(JsonRecord, ReadsStringMembersByTheirExactName) {
  const std::optional<JsonRecord> r = JsonRecord::parse(
      R"({"ImageURL": "http://127.0.0.1/p.png", "AppUrl": "https://x.example/app", "imageurl": "other",
          "Count": 3, "Nested": {"AppUrl": "deep"}, "Empty": ""})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->text("ImageURL"), "http://127.0.0.1/p.png");
  EXPECT_EQ(r->text("AppUrl"), "https://x.example/app");
  EXPECT_EQ(r->text("imageurl"), "other");
  EXPECT_EQ(r->text("ImageUrl"), "");  // another letter case is another member
  EXPECT_EQ(r->text("Count"), "");     // not a string
  EXPECT_EQ(r->text("Missing"), "");
  EXPECT_TRUE(r->has("Empty"));
  EXPECT_FALSE(r->has("Count"));
  EXPECT_FALSE(r->has("Missing"));
}

TEST(JsonRecord, AnythingButOneObjectIsRefused) {
  const char* cases[][2] = {
      {"", "not JSON"},
      {"<html>502 Bad Gateway</html>", "not JSON"},
      {R"({"ImageURL": "x")", "not JSON"},
      {R"({"a": "b"} trailing)", "not JSON"},
      {R"(["ImageURL", "AppUrl"])", "array"},
      {"42", "number"},
      {R"("ImageURL")", "string"},
      {"null", "null"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(JsonRecord::parse(c[0], &error)) << c[0];
    EXPECT_NE(error.find(c[1]), std::string::npos) << c[0] << ": " << error;
  }
  // The error pointer may be left out, and white space around the object is accepted while other
  // trailing text, as in the table above, is not.
  EXPECT_TRUE(JsonRecord::parse("{}"));
  EXPECT_TRUE(JsonRecord::parse(" \n{\"a\":\"b\"}\n "));
}

}  // namespace
