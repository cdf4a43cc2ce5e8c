/*
 * Ticks the boxes of the annotation and display settings through their names and reads them back.
 * A name leads to something that can be assigned, so one tick read through all the listed names
 * shows whether two names share a field. The label tests cover the text beside a box and the
 * removal of its & marks.
 */
#include "forms/setting_boxes.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace quorlan {
namespace {

// Each box ticks its own field and no other, so a form that sends the boxes by
// name stores what was ticked.
TEST(SettingBoxesTest, EachAnnotationBoxTicksItsOwnField) {
  std::set<std::string> names;
  for (const BoxSpec& box : annotationBoxes()) {
    AnnotationSettings settings;
    annotationBox(settings, box.name) = true;
    AnnotationSettings expected;
    int changed = 0;
    for (const BoxSpec& other : annotationBoxes()) changed += annotationBox(settings, other.name) ? 1 : 0;
    EXPECT_EQ(changed, 1) << box.name;
    // Smooth rendering is not an item shown on the picture, so ticking it alone leaves anyShown()
    // false.
    EXPECT_EQ(settings.anyShown(), box.name != "smoothRendering") << box.name;
    EXPECT_EQ(settings.labelEvery, expected.labelEvery);
    EXPECT_TRUE(names.insert(box.name).second) << box.name;
  }
  // Every item of "Show all" has its box.
  AnnotationSettings all;
  all.showAll();
  for (const BoxSpec& box : annotationBoxes())
    if (box.name != "smoothRendering") EXPECT_TRUE(annotationBox(all, box.name)) << box.name;
  AnnotationSettings none;
  // A setting without a box of its own is refused by throwing, even though it is a field of the
  // same settings.
  EXPECT_THROW(annotationBox(none, "labelEvery"), std::out_of_range);
}

TEST(SettingBoxesTest, EachDisplayBoxTicksItsOwnChoice) {
  for (const BoxSpec& box : displayBoxes()) {
    DisplayChoices choices;
    displayBox(choices, box.name) = true;
    int ticked = 0;
    for (const BoxSpec& other : displayBoxes()) ticked += displayBox(choices, other.name) ? 1 : 0;
    EXPECT_EQ(ticked, 1) << box.name;
  }
  DisplayChoices choices;
  displayBox(choices, "plotShow[1]") = true;
  EXPECT_TRUE(choices.headLines);
  EXPECT_EQ(boxLabel(displayBoxes(), "plotShow[1]"), "Display head contour lines");
  // An unknown name gives an empty label here, where annotationBox throws.
  EXPECT_EQ(boxLabel(displayBoxes(), "none"), "");
}

TEST(SettingBoxesTest, MnemonicsAreDropped) {
  // A single & goes, a doubled one leaves one, and one at the very end stays because no letter
  // follows it.
  const struct {
    const char* label;
    const char* plain;
  } cases[] = {
      {"&Legend", "Legend"},     {"Water &table (sections)", "Water table (sections)"},
      {"Salt && pepper", "Salt & pepper"}, {"Ends in &", "Ends in &"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(withoutMnemonic(c.label), c.plain) << c.label;
  EXPECT_EQ(withoutMnemonic(startModeLabel(AnalysisSettings::StartMode::waterTable)), "Also along the water table");
}

}  // namespace
}  // namespace quorlan
