// Slider values: clamping, whole numbers, change events only on change, silent restores.
#include <charconv>
#include <cmath>
#include <string>

#include "ui_fixture.h"

namespace {

// Records what the slider's event delivers: OnValue keeps each value in order, and OnChange, which
// takes no argument, only counts calls.
class Listener : public engine::Component {
  QV_COMPONENT(Listener)
 public:
  std::vector<float> values;
  int bare = 0;
  void OnValue(float v) { values.push_back(v); }
  void OnChange() { ++bare; }
};
// Starts from Component's table so the inherited methods stay available. The strings are the names
// the fixture passes to bind, so both places have to agree.
const engine::MethodTable& Listener::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("OnValue", &Listener::OnValue)
                                           .method("OnChange", &Listener::OnChange);
  return t;
}

// Binds both listener methods to the same event before a test touches the slider, so events from
// setRange are recorded too.
struct SliderTest : ::testing::Test {
  SliderTest() {
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
    engine::GameObject& go = world.createObject("S");
    slider = &go.addComponent<engine::Slider>();
    listener = &go.addComponent<Listener>();
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros cannot be used in a
    // constructor.
    EXPECT_TRUE(slider->onValueChanged.bind(*listener, "OnValue", {}, true));
    EXPECT_TRUE(slider->onValueChanged.bind(*listener, "OnChange", {}, true));
  }
  engine::World world{{40}};
  engine::Slider* slider = nullptr;
  Listener* listener = nullptr;
};

TEST_F(SliderTest, SetValueClampsAndFiresOnlyWhenTheValueMoves) {
  slider->setRange(0, 100);
  // The steps run in order on one slider, so fires depends on the row before: -5 clamps to 0 and
  // fires because the value was 30, then -9 clamps to 0 again and stays silent.
  const struct {
    float set;
    float stored;
    bool fires;
  } steps[] = {
      {30.0f, 30.0f, true},   {30.0f, 30.0f, false},   {-5.0f, 0.0f, true},  {-9.0f, 0.0f, false},
      {150.0f, 100.0f, true}, {101.0f, 100.0f, false}, {99.5f, 99.5f, true},
  };
  std::vector<float> expected;
  for (const auto& s : steps) {
    slider->setValue(s.set);
    EXPECT_EQ(slider->value(), s.stored) << s.set;
    if (s.fires) expected.push_back(s.stored);
  }
  EXPECT_EQ(listener->values, expected);
  EXPECT_EQ(listener->bare, static_cast<int>(expected.size()));
}

TEST_F(SliderTest, WholeNumbersRoundAndNormalizedValueMapsTheRange) {
  slider->setRange(10, 20);  // value 0 clamps to 10: one event
  slider->setWholeNumbers(true);
  slider->setValue(14.6f);
  EXPECT_EQ(slider->value(), 15.0f);
  // (15 - 10) / (20 - 10) is 0.5.
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
  slider->setNormalizedValue(0.26f);  // 12.6 rounds to 13
  EXPECT_EQ(slider->value(), 13.0f);
  slider->setValue(13.2f);  // rounds back to 13: no change, no event
  EXPECT_EQ(listener->values, (std::vector<float>{10.0f, 15.0f, 13.0f}));
}

TEST_F(SliderTest, SilentSetRestoresWithoutAnEventButStillClamps) {
  slider->setRange(0, 100);
  slider->setValueWithoutNotify(250);
  EXPECT_EQ(slider->value(), 100.0f);
  EXPECT_TRUE(listener->values.empty());
  // Narrowing the range moves the value, and that is a change.
  slider->setRange(0, 50);
  // The value 100 lies outside 0..50 and becomes 50, the only event so far.
  EXPECT_EQ(listener->values, (std::vector<float>{50.0f}));
}

TEST_F(SliderTest, BadInputIsRefusedWithAnErrorAndKeepsUsableState) {
  slider->setRange(0, 10);
  slider->setValue(4);
  // NaN compares false with both limits, so clamping alone would not stop it.
  slider->setValue(std::nanf(""));
  EXPECT_EQ(slider->value(), 4.0f);
  slider->setRange(10, 0);  // reversed: swapped
  EXPECT_EQ(slider->minValue(), 0.0f);
  EXPECT_EQ(slider->maxValue(), 10.0f);
  EXPECT_TRUE(engine::LogSink::contains("Slider 'S': value NaN refused"));
  EXPECT_TRUE(engine::LogSink::contains("Slider 'S': range 10..0 is reversed; swapping"));
  slider->setRange(5, 5);  // an empty range pins the value
  EXPECT_EQ(slider->value(), 5.0f);
  // With both limits at 5 the usual division would be 0 by 0; the result is 0 instead.
  EXPECT_EQ(slider->normalizedValue(), 0.0f);
}

TEST_F(SliderTest, AStepSnapsValuesSoTheyReadBackShort) {
  slider->setRange(0, 10);
  slider->setStep(0.1f);
  const struct {
    float in;
    float out;
    const char* text;
  } cases[] = {{1.0869565f, 1.1f, "1.1"}, {5.0f, 5.0f, "5"},    {9.96f, 10.0f, "10"},
               {0.04f, 0.0f, "0"},        {3.27f, 3.3f, "3.3"}, {-2.0f, 0.0f, "0"}};
  for (const auto& c : cases) {
    slider->setValue(c.in);
    EXPECT_FLOAT_EQ(slider->value(), c.out) << c.in;
    char buf[32];
    // to_chars writes the shortest text that reads back as the same float, so a value slightly off
    // 1.1 would show extra digits that EXPECT_FLOAT_EQ tolerates. It adds no terminator, hence
    // r.ptr as the end.
    const auto r = std::to_chars(buf, buf + sizeof buf, slider->value());
    EXPECT_EQ(std::string(buf, r.ptr), c.text) << c.in;
  }
  // A drag lands on a step too.
  slider->setNormalizedValue(0.10869565f);
  // 0.10869565 of the range 0..10 is 1.0869565, and the nearest multiple of 0.1 is 1.1.
  EXPECT_FLOAT_EQ(slider->value(), 1.1f);
  slider->setStep(-1.0f);  // no step
  // The same input that snapped to 1.1 above is now kept as given.
  slider->setValue(1.0869565f);
  EXPECT_FLOAT_EQ(slider->value(), 1.0869565f);
}

}  // namespace
