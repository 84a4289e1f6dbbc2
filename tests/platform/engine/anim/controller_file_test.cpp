// Animator definition files: what they hold, and that malformed ones name the file and the field.
#include "platform/engine/anim/controller_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace engine::anim {
namespace {

namespace fs = std::filesystem;

// Feeds animator definitions to the parser, the file loader and the in-code builder, and checks
// the controller or the error that comes back. Each of the three returns a ControllerResult, which
// tests true on success and otherwise carries an error made of the source label, the path of the
// offending field and a reason. One full definition is read back field by field, a table of broken
// ones pins the error texts, and the last two tests show that files and definitions built in code
// report errors in the same form.
TEST(ControllerFile, ReadsEveryField) {
  // Optional fields are given on one entry and left out on another, so both the parsed values and
  // the defaults can be checked. Run is listed second but named as the default state, which tells
  // a resolved name apart from simply taking the first state.
  const ControllerResult r = parseController(R"({
    "parameters": [{"name": "AnimState", "type": "int", "default": 2}, {"name": "Attack", "type": "trigger"}],
    "defaultState": "Run",
    "states": [{"name": "Idle", "length": 2}, {"name": "Run", "length": 0.5, "speed": 1.5, "loop": true}],
    "transitions": [
      {"from": "any", "to": "Idle", "duration": 0.2, "canTransitionToSelf": true,
       "conditions": [{"parameter": "Attack", "mode": "trigger"},
                      {"parameter": "AnimState", "mode": "less", "value": -4}]},
      {"from": "Run", "to": "Idle", "exitTime": 0.75}
    ]})",
                                             "npc.json");
  ASSERT_TRUE(r) << r.error;
  const Controller& c = *r.controller;
  EXPECT_EQ(c.source(), "npc.json");
  ASSERT_EQ(c.parameters().size(), 2u);
  EXPECT_EQ(c.parameters()[0].defaultValue, 2);
  EXPECT_EQ(c.parameters()[1].type, ParameterType::Trigger);
  ASSERT_EQ(c.states().size(), 2u);
  // State names are resolved to indexes into states(): Run is entry 1.
  EXPECT_EQ(c.defaultState(), 1);
  EXPECT_FALSE(c.states()[0].loop);
  // Idle gives neither speed nor loop, so it plays at 1 and does not loop.
  EXPECT_EQ(c.states()[0].speed, 1.0f);
  EXPECT_EQ(c.states()[1].speed, 1.5f);
  EXPECT_TRUE(c.states()[1].loop);
  ASSERT_EQ(c.transitions().size(), 2u);
  const Controller::Transition& any = c.transitions()[0];
  // A transition from any state has no source index and stores -1 instead.
  EXPECT_EQ(any.from, -1);
  EXPECT_EQ(any.duration, 0.2f);
  EXPECT_TRUE(any.canTransitionToSelf);
  ASSERT_EQ(any.conditions.size(), 2u);
  EXPECT_EQ(any.conditions[1].mode, ConditionMode::Less);
  EXPECT_EQ(any.conditions[1].value, -4);
  EXPECT_TRUE(c.transitions()[1].hasExitTime);
  EXPECT_EQ(c.transitions()[1].exitTime, 0.75f);
  // These lists hold indexes into transitions(), not states. Transition 0 starts from any state
  // and transition 1 from Run, so Idle, state 0, has an empty list: the any-state transition is
  // not repeated under each state.
  EXPECT_EQ(c.anyStateTransitions(), std::vector<int>{0});
  EXPECT_EQ(c.transitionsFrom(1), std::vector<int>{1});
  EXPECT_TRUE(c.transitionsFrom(0).empty());
}

struct BadDefinition {
  const char* json;
  const char* error;  // after "npc.json: "
};

TEST(ControllerFile, MalformedDefinitionsNameTheField) {
  // Valid fragments shared by the cases below, so that the fault in a case is the part written out
  // there.
  const std::string idle = R"({"name": "Idle", "length": 1})";
  const std::string walk = R"({"name": "Walk", "length": 1})";
  const std::string states = R"("states": [)" + idle + "," + walk + "]";
  const std::string params =
      R"("parameters": [{"name": "AnimState", "type": "int"}, {"name": "Attack", "type": "trigger"}])";
  // The text lands between the array brackets, so a case may pass several transitions separated by
  // commas. The last case passes two to check that the reported index is 1.
  auto with = [&](const std::string& transition) {
    return "{" + params + "," + states + R"(, "transitions": [)" + transition + "]}";
  };
  // Each pair is a definition and the start of its expected error, without the "npc.json: " label.
  // Paths count from 0: a bad length in the second state is reported as states[1].length. A case
  // aimed at one field keeps the rest valid; the misspelt target 'Rnu' still has an exit time, for
  // example, so the missing-condition error cannot take its place.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"states": [)", "invalid JSON"},
      {R"([1, 2])", "expected an object"},
      {R"({"stats": []})", "stats: unknown field"},
      {R"({"states": []})", "states: needs at least one state"},
      {R"({"states": {}})", "states: expected an array"},
      {R"({"states": [{"length": 1}]})", "states[0].name: missing"},
      {R"({"states": [{"name": "Idle"}]})", "states[0].length: missing"},
      {R"({"states": [{"name": "Idle", "length": "long"}]})", "states[0].length: expected a number"},
      {R"({"states": [{"name": "Idle", "length": 1}, {"name": "Walk", "length": -1}]})",
       "states[1].length: must be a number of seconds above 0"},
      {R"({"states": [{"name": "Idle", "length": 1, "speed": -2}]})",
       "states[0].speed: must be a number of at least 0"},
      {R"({"states": [{"name": "Idle", "length": 1, "loop": 1}]})", "states[0].loop: expected true or false"},
      {"{" + std::string(R"("states": [)") + idle + "," + idle + "]}", "states[1].name: 'Idle' is declared twice"},
      {R"({"states": [{"name": "any", "length": 1}]})", "states[0].name: 'any' names transitions from any state"},
      {"{" + states + R"(, "defaultState": "Sleep"})", "defaultState: no state named 'Sleep'"},
      {R"({"parameters": [{"name": "Speed", "type": "float"}], )" + states + "}",
       "parameters[0].type: expected \"int\" or \"trigger\", got \"float\""},
      {R"({"parameters": [{"name": "Go", "type": "trigger", "default": 1}], )" + states + "}",
       "parameters[0].default: a trigger starts clear and has no default"},
      {R"({"parameters": [{"name": "N", "type": "int", "default": 0.5}], )" + states + "}",
       "parameters[0].default: expected an integer"},
      {R"({"parameters": [{"name": "N", "type": "int"}, {"name": "N", "type": "trigger"}], )" + states + "}",
       "parameters[1].name: 'N' is declared twice"},
      {with(R"({"from": "Idle", "to": "Rnu", "exitTime": 1})"), "transitions[0].to: no state named 'Rnu'"},
      {with(R"({"from": "Idel", "to": "Walk", "exitTime": 1})"), "transitions[0].from: no state named 'Idel'"},
      {with(R"({"from": "Idle", "to": "Walk"})"), "transitions[0]: needs conditions or an exit time"},
      {with(R"({"from": "Idle", "to": "Walk", "exitTme": 1})"), "transitions[0].exitTme: unknown field"},
      {with(R"({"from": "Idle", "to": "Walk", "exitTime": -1})"),
       "transitions[0].exitTime: must be a normalised time of at least 0"},
      {with(R"({"from": "any", "to": "Walk", "exitTime": 0.5})"),
       "transitions[0].exitTime: a transition from any state has no exit time"},
      {with(R"({"from": "Idle", "to": "Walk", "exitTime": 1, "duration": -0.1})"),
       "transitions[0].duration: must be a number of seconds of at least 0"},
      {with(R"({"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "mode": "equals", "value": 1}]})"),
       "transitions[0].conditions[0].parameter: no parameter named 'Speed'"},
      {with(R"({"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Attack", "mode": "equals", "value": 1}]})"),
       "transitions[0].conditions[0].mode: 'Attack' is a trigger"},
      {with(R"({"from": "Idle", "to": "Walk", "conditions": [{"parameter": "AnimState", "mode": "trigger"}]})"),
       "transitions[0].conditions[0].mode: 'AnimState' is an int"},
      {with(
           R"({"from": "Idle", "to": "Walk", "conditions": [{"parameter": "AnimState", "mode": "above", "value": 1}]})"),
       "transitions[0].conditions[0].mode: expected equals, notEquals, greater, less or trigger, got \"above\""},
      {with(R"({"from": "Idle", "to": "Walk", "conditions": [{"parameter": "AnimState", "mode": "equals"}]})"),
       "transitions[0].conditions[0].value: missing"},
      {with(
           R"({"from": "Idle", "to": "Walk", "conditions": [{"parameter": "AnimState", "mode": "equals", "value": 1.5}]})"),
       "transitions[0].conditions[0].value: expected an integer"},
      {with(
           R"({"from": "Idle", "to": "Walk", "exitTime": 1}, {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Attack", "mode": "trigger", "value": 1}]})"),
       "transitions[1].conditions[0].value: a trigger condition has no value"},
  };
  for (const auto& [json, error] : cases) {
    // Prints the definition with any failure in this pass, since all cases share the same two
    // checks.
    SCOPED_TRACE(json);
    const ControllerResult r = parseController(json, "npc.json");
    EXPECT_FALSE(r);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Text after the expected part is accepted, such as details following "invalid JSON".
    EXPECT_EQ(r.error.rfind("npc.json: " + error, 0), 0u) << r.error;
  }
}

TEST(ControllerFile, LoadsFromAFileAndNamesItInErrors) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("qv_anim_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path good = dir / "camera.json";
  const fs::path bad = dir / "broken.json";
  // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
  // the file closed before it is loaded.
  std::ofstream(good) << R"({"states": [{"name": "Still", "length": 1}]})";
  // Zero is the boundary: a length must be above 0, and the table above only tries -1.
  std::ofstream(bad) << R"({"states": [{"name": "Still", "length": 0}]})";

  const ControllerResult ok = loadController(good);
  ASSERT_TRUE(ok) << ok.error;
  EXPECT_EQ(ok.controller->states()[0].name, "Still");
  // For a file the label is the whole path as passed in, not just the file name.
  EXPECT_EQ(loadController(bad).error, bad.string() + ": states[0].length: must be a number of seconds above 0");
  // A file that cannot be opened gives an error with the path but no field, as nothing was parsed.
  EXPECT_EQ(loadController(dir / "absent.json").error, (dir / "absent.json").string() + ": cannot open the file");
  fs::remove_all(dir);
}

TEST(ControllerFile, DefinitionsBuiltInCodeAreCheckedAlike) {
  ControllerDef def;
  def.states.push_back({"Idle", 1.0f, 1.0f, true});
  // No state is called Gone, so resolving the target name has to fail.
  def.transitions.push_back({"Idle", "Gone", {}, 1.0f, 0.0f, false});
  const ControllerResult r = buildController(def, "built-in");
  // The wording matches the JSON case with an unknown target; only the label differs, taken from
  // the second argument.
  EXPECT_EQ(r.error, "built-in: transitions[0].to: no state named 'Gone'");
}

}  // namespace
}  // namespace engine::anim
