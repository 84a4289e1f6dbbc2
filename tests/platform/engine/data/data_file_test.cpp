// The data-file reader: comments, paths and lines of values, errors with the line, the depth guard; typed records
// against their record types; the content folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/data/content_dir.h"
#include "platform/engine/data/data_file.h"
#include "platform/engine/data/records.h"

namespace {

namespace data = engine::data;
namespace fs = std::filesystem;

TEST(DataFile, ReadsCommentsAndKnowsThePathAndLineOfEveryValue) {
  const char* text = R"(// a level
{
  /* the list */
  "records": [
    {"type": "box", "size": [1, 2, 3]},
    {
      "type": "enemy",
      "name": "Guard"  // trailing comment
    }
  ],
  "zeta": 1, "alpha": true
})";
  const data::ParseResult r = data::parse(text, "yard.json");
  // The result converts to true on success. This must stop the test, since the checks below work
  // on the root node.
  ASSERT_TRUE(r) << r.error;
  const data::Node root = r.root();
  EXPECT_EQ(root.keys(), (std::vector<std::string>{"records", "zeta", "alpha"}));  // text order, not sorted
  const data::Node guard = root.member("records")->at(1);
  // Paths join member names with dots and add list positions counted from 0 in brackets. The root
  // itself adds nothing in front.
  EXPECT_EQ(guard.path(), "records[1]");
  EXPECT_EQ(guard.line(), 6);
  EXPECT_EQ(guard.member("name")->path(), "records[1].name");
  EXPECT_EQ(guard.member("name")->line(), 8);
  EXPECT_EQ(guard.member("name")->asString(), "Guard");
  // The optional is unwrapped with value(), so a missing member would throw here and fail the test
  // instead of giving an undefined node.
  const data::Node size = root.member("records")->at(0).member("size").value();
  EXPECT_EQ(size.line(), 5);
  EXPECT_EQ(size.at(2).asNumber(), 3.0);
  // A message is made of the file name given to parse, the path, the text and the line, so a node
  // is enough to report a problem found later.
  EXPECT_EQ(data::errorAt(size, "too big"), "yard.json: records[0].size: too big (line 5)");
  // Asking for a missing member is no error; it gives an empty optional that the caller has to
  // test.
  EXPECT_FALSE(root.member("absent").has_value());
}

TEST(DataFile, BadTextIsRefusedWithTheLine) {
  const data::ParseResult bad = data::parse("{\n  \"a\": 1,\n  \"b\": \n}", "x.json");
  EXPECT_FALSE(bad);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // JSON parser's own words after it are not pinned down.
  EXPECT_EQ(bad.error.rfind("x.json: invalid JSON at line 4: ", 0), 0u) << bad.error;

  // One bracket more than the limit, 65 against 64, and correctly closed, so the depth is the only
  // reason to refuse it.
  const std::string deep = std::string(data::kMaxDepth + 1, '[') + std::string(data::kMaxDepth + 1, ']');
  EXPECT_EQ(data::parse(deep, "deep.json").error, "deep.json: nested deeper than 64 levels");
  EXPECT_TRUE(data::parse(std::string(10, '[') + std::string(10, ']'), "ok.json"));

  // Arbitrary bytes never crash or stall the line scan (a stray '/' that starts no comment used to stall it).
  for (const char* junk :
       {"\"unterminated", "/* open", "}}]]", "{\"a\":[1,2,{\"b\":", "\\\"", "", "{\"a\": 1 / 2}", "/x", "[1,/]"})
    EXPECT_FALSE(data::parse(junk, "junk.json")) << junk;

  // A number too large for a double is refused like any bad text, and the error line stays short.
  const data::ParseResult huge = data::parse("{\"a\": 1" + std::string(5000, '3') + "e999}", "huge.json");
  EXPECT_FALSE(huge);
  EXPECT_EQ(huge.error.rfind("huge.json: invalid JSON: number overflow", 0), 0u) << huge.error.substr(0, 300);
  // The number alone has more than 5000 digits, so a message below 300 characters cannot be
  // quoting it whole.
  EXPECT_LT(huge.error.size(), 300u);

  EXPECT_EQ(data::readFile("/nonexistent/q.json").error, "/nonexistent/q.json: cannot open the file");
}

TEST(DataFile, OnlyRegularFilesOfBoundedSizeAreRead) {
  // A FIFO without a writer would block a plain open for ever; /dev/zero would be read until memory runs out.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qv-data-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // A call to mkfifo fails when the name already exists, so a folder left behind under the same
  // process id would stop the test here.
  ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  {
    // The inner block closes the stream, which writes out its buffer, before the size of the file
    // is looked at.
    std::ofstream big(dir / "big.json");
    // The limit in spaces plus two brackets makes 16777218 bytes, two too many. The text would be
    // a valid empty list, so only its size can get it refused.
    big << "[" << std::string(data::kMaxFileBytes, ' ') << "]";
  }
  const struct {
    std::filesystem::path file;
    std::string says;
  } cases[] = {
      {dir / "fifo.json", "is not a regular file"},
      {"/dev/zero", "is not a regular file"},
      {dir / "big.json", "is larger than 16777216 bytes"},
      {dir, "is a folder, not a data file"},
  };
  for (const auto& c : cases) EXPECT_EQ(data::readFile(c.file).error, c.file.string() + ": " + c.says) << c.file;
  std::filesystem::remove_all(dir);
}

// The schema shared by the record tests. Its limits are quoted in the expected messages below, so
// a change here means changing those texts too.
data::RecordSchema testSchema() {
  data::RecordSchema schema;
  // The bound of above() is itself refused, while those of range() are allowed: 0 hit points is an
  // error, squad 0 to 9 is fine. `cover` must hold the name of a record in the same file whose
  // type is box.
  schema.add({.type = "enemy",
              .fields = {data::field::name().need(), data::field::number("hitPoints", 100).above(0),
                         data::field::vec3("position").need(), data::field::ref("cover", {"box"}),
                         data::field::choice("stance", {"stand", "crouch"}, "stand"),
                         data::field::integer("squad", 0).range(0, 9), data::field::boolean("counts", true)}});
  schema.add(
      {.type = "box",
       .fields = {data::field::name(), data::field::vec3("size", glm::vec3(1)).above(0), data::field::color("color")}});
  // Both counts are 1, so each file needs exactly one start record. That is why the texts below
  // include one even when they test something else.
  schema.add({.type = "start", .fields = {data::field::number("yaw")}, .minCount = 1, .maxCount = 1});
  // Neither list is marked as needed. The ranges hold for the entries and not for the length of
  // the list; for points they hold for each component.
  schema.add({.type = "route",
              .fields = {data::field::integers("waves").range(0, 100), data::field::vec3s("points").range(-50, 50)}});
  return schema;
}

TEST(Records, AGoodListGetsItsValuesAndDefaults) {
  const char* text = R"({"records": [
    {"type": "start"},
    {"type": "box", "name": "Wall", "size": [2, 3, 0.5], "color": [1, 0, 0]},
    {"type": "enemy", "name": "Guard", "position": [1, 0, 2], "cover": "Wall", "squad": 3},
    {"type": "route", "waves": [3, 5, 0], "points": [[0, 0, 1], [4, 0.5, -2]]},
    {"type": "route"}
  ]})";
  const data::ParseResult parsed = data::parse(text, "yard.json");
  ASSERT_TRUE(parsed) << parsed.error;
  // Problems are gathered here instead of ending the read at the first one, so an empty list is
  // the sign of success.
  data::Problems problems;
  const std::vector<data::Record> records = data::readRecordFile(parsed.root(), testSchema(), problems);
  // The message part is evaluated only when the assertion fails, so lines[0] is not touched while
  // the list is empty.
  ASSERT_TRUE(problems.empty()) << problems.lines[0];
  ASSERT_EQ(records.size(), 5u);
  const data::Record& guard = records[2];
  EXPECT_EQ(guard.path, "records[2]");
  EXPECT_EQ(guard.line, 4);
  EXPECT_EQ(guard.vec3("position"), glm::vec3(1, 0, 2));
  EXPECT_EQ(guard.number("hitPoints"), 100.0);  // default
  // This tells whether the file gave the field, not whether a value can be read: the default 100
  // was returned just above.
  EXPECT_FALSE(guard.has("hitPoints"));
  EXPECT_TRUE(guard.has("squad"));
  EXPECT_EQ(guard.integer("squad"), 3);
  EXPECT_EQ(guard.text("stance"), "stand");
  EXPECT_TRUE(guard.boolean("counts"));
  // The file gives three components, and the fourth is filled in as 1.
  EXPECT_EQ(records[1].color("color"), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(records[3].integers("waves"), (std::vector<int>{3, 5, 0}));
  EXPECT_EQ(records[3].vec3s("points"), (std::vector<glm::vec3>{{0, 0, 1}, {4, 0.5f, -2}}));
  EXPECT_TRUE(records[4].integers("waves").empty());  // absent lists are empty
  EXPECT_TRUE(records[4].vec3s("points").empty());
}

TEST(Records, EveryProblemNamesTheFileTheRecordAndTheField) {
  // Put first in each text, it satisfies the count rule and takes index 0, so the record under
  // test is records[1].
  const std::string start = R"({"type": "start"})";
  // The closing brace is left off so that a case can append more fields and then close the object
  // itself.
  const std::string guard = R"({"type": "enemy", "name": "Guard", "position": [0, 0, 0])";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"type": "enemey"})", "f.json: records[1].type: unknown record type 'enemey' (line 1)"},
      // A value that decodes to several lines still gives one line.
      {R"({"type": "ene\nmy"})", "f.json: records[1].type: unknown record type 'ene\\x0amy' (line 1)"},
      {R"({"name": "x"})", "f.json: records[1].type: missing (line 1)"},
      {R"([1])", "f.json: records[1]: expected a record: an object with a \"type\" (line 1)"},
      {guard + R"(, "hitpoints": 5})", "f.json: records[1].hitpoints: unknown field of a enemy record (line 1)"},
      {R"({"type": "enemy", "name": "Guard"})", "f.json: records[1].position: missing (a enemy needs it) (line 1)"},
      {guard + R"(, "hitPoints": "lots"})", "f.json: records[1].hitPoints: expected a number (line 1)"},
      {guard + R"(, "hitPoints": 0})", "f.json: records[1].hitPoints: must be above 0, got 0 (line 1)"},
      {guard + R"(, "squad": 10})", "f.json: records[1].squad: must be 0 to 9, got 10 (line 1)"},
      {guard + R"(, "squad": 1.5})", "f.json: records[1].squad: expected a whole number (line 1)"},
      {guard + R"(, "counts": 1})", "f.json: records[1].counts: expected true or false (line 1)"},
      {guard + R"(, "stance": "prone"})",
       "f.json: records[1].stance: expected one of stand, crouch, got \"prone\" (line 1)"},
      {R"({"type": "enemy", "name": "Guard", "position": [0, 0]})",
       "f.json: records[1].position: expected [x, y, z] (line 1)"},
      {R"({"type": "box", "size": [1, 0, 1]})",
       "f.json: records[1].size: every component must be above 0, got 0 (line 1)"},
      {R"({"type": "box", "color": [2, 0, 0]})", "f.json: records[1].color: colour components must be 0 to 1 (line 1)"},
      {guard + R"(, "cover": "Nowhere"})", "f.json: records[1].cover: no record is named 'Nowhere' (line 1)"},
      {guard + R"(}, {"type": "enemy", "name": "Guard", "position": [1, 0, 0]})",
       "f.json: records[2].name: the name 'Guard' is already used by records[1] (line 1)"},
      {guard + R"(, "cover": "Guard"})", "f.json: records[1].cover: 'Guard' is a enemy, not a box (line 1)"},
      {start, "f.json: records: has 2 start records; at most 1 allowed"},
      {R"({"type": "route", "waves": 3})", "f.json: records[1].waves: expected a list of whole numbers (line 1)"},
      {R"({"type": "route", "waves": [3, 1.5]})", "f.json: records[1].waves[1]: expected a whole number (line 1)"},
      {R"({"type": "route", "waves": [3, 101]})", "f.json: records[1].waves[1]: must be 0 to 100, got 101 (line 1)"},
      {R"({"type": "route", "points": [[0, 0, 0], [1, 2]]})",
       "f.json: records[1].points[1]: expected [x, y, z] (line 1)"},
      {R"({"type": "route", "points": [[0, 0, 60]]})",
       "f.json: records[1].points[0]: every component must be -50 to 50, got 60 (line 1)"},
  };
  for (const auto& [record, problem] : cases) {
    SCOPED_TRACE(record);
    const data::ParseResult parsed = data::parse(R"({"records": [)" + start + ", " + record + "]}", "f.json");
    // The cases are well-formed JSON; what is wrong with them is for the schema to find, not for
    // the parser.
    ASSERT_TRUE(parsed) << parsed.error;
    data::Problems problems;
    data::readRecordFile(parsed.root(), testSchema(), problems);
    // Stops this test before lines[0] is read from an empty list.
    ASSERT_FALSE(problems.empty());
    // Only the first problem is compared, so a case may cause further ones.
    EXPECT_EQ(problems.lines[0], problem);
  }
  // The list opens with one 0 and the loop adds kMaxListLength more entries, which gives 10001, a
  // single one over the limit.
  std::string longList = R"({"records": [)" + start + R"(, {"type": "route", "waves": [0)";
  for (size_t i = 0; i < data::kMaxListLength; ++i) longList += ", 1";
  const data::ParseResult tooLong = data::parse(longList + "]}]}", "f.json");
  ASSERT_TRUE(tooLong) << tooLong.error;
  data::Problems listProblems;
  data::readRecordFile(tooLong.root(), testSchema(), listProblems);
  // The whole list is compared here: a list that is too long gives one line, not one for each
  // entry.
  EXPECT_EQ(listProblems.lines,
            (std::vector<std::string>{"f.json: records[1].waves: has 10001 entries; at most 10000 allowed (line 1)"}));

  const data::ParseResult none = data::parse(R"({"records": [], "extra": 1})", "f.json");
  data::Problems problems;
  data::readRecordFile(none.root(), testSchema(), problems);
  // Unknown members of the root are reported before the counts are checked, and the first problem
  // does not hide the second.
  EXPECT_EQ(problems.lines, (std::vector<std::string>{"f.json: extra: unknown field (line 1)",
                                                      "f.json: records: needs a start record"}));
}

TEST(ContentFolder, TheSetFolderWinsOverTheSearch) {
  const fs::path dir = fs::temp_directory_path() / ("qv_content_" + std::to_string(getpid()));
  fs::create_directories(dir);
  engine::content::setFolder(dir);
  EXPECT_EQ(engine::content::folder(), dir);
  // The relative path is only joined to the folder. The file does not exist, and the call does not
  // mind.
  EXPECT_EQ(engine::content::file("levels/a.json"), dir / "levels" / "a.json");
  // An empty path takes the setting back, so the next folder() call searches again. It also keeps
  // the temporary folder from staying set for later tests in this process.
  engine::content::setFolder({});
  // From the build tree the search ends at the source tree's content folder.
  EXPECT_FALSE(engine::content::searchFolders().empty());
  EXPECT_TRUE(fs::exists(engine::content::folder() / "guns.json")) << engine::content::folder();
  fs::remove_all(dir);
}

}  // namespace
