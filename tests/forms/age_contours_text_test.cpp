// The Display dialog's age contours as text: years, or days ending in d.
#include "forms/age_contours_text.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

// A blank text is an empty list and no refusal, but a comma promises another entry: "10," is
// refused for its second.
TEST(AgeContoursText, ReadsYearsAndDaysAndRefusesWhatIsNoAge) {
  struct Case {
    const char* text;
    std::vector<float> days;  // empty with a refusal
    const char* refusal;      // part of the message, or nullptr
  };
  // A bare number is years of 365.25 days, so 10 becomes 3652.5; a d or D at the end keeps it as
  // days. 1e39 is refused because a float ends near 3.4e38.
  const Case cases[] = {
      {"", {}, nullptr},
      {"  ", {}, nullptr},
      {"10", {3652.5f}, nullptr},
      {"10, 100 ,365d", {3652.5f, 36525.0f, 365.0f}, nullptr},
      {"0.5D", {0.5f}, nullptr},
      {"10,", {}, "Age contours: entry 2 is not an age above 0"},
      {"-1", {}, "entry 1 is not an age above 0 in years (or in days, ending in d)"},
      {"1, 0d", {}, "entry 2 is not an age"},
      {"ten", {}, "entry 1 is not an age"},
      {"nan", {}, "entry 1 is not an age"},
      {"1e39", {}, "entry 1 is not an age"},
  };
  for (const Case& c : cases) {
    const auto read = readAgeContours(c.text);
    if (c.refusal == nullptr) {
      ASSERT_TRUE(std::holds_alternative<std::vector<float>>(read)) << c.text;
      EXPECT_EQ(std::get<std::vector<float>>(read), c.days) << c.text;
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.text;
      EXPECT_NE(std::get<std::string>(read).find(c.refusal), std::string::npos) << std::get<std::string>(read);
    }
  }
  std::string many;
  for (int k = 1; k <= 101; ++k) many += std::to_string(k) + ",";
  // Without the last comma, 101 proper ages remain, so the refusal can come from their number and
  // not from an empty entry.
  many.pop_back();
  EXPECT_TRUE(std::holds_alternative<std::string>(readAgeContours(many)));
}

// 365 days are about 0.99932 years, which would not read back exactly, so they are shown as 365d.
// The order given is kept, not sorted.
TEST(AgeContoursText, ShowsYearsWhereTheyReadBackAndDaysElse) {
  EXPECT_EQ(ageContoursText({}), "");
  EXPECT_EQ(ageContoursText({3652.5f, 365.0f, 36525.0f}), "10, 365d, 100");
  for (const std::vector<float> days :
       {std::vector<float>{3652.5f, 1.0f, 12345.678f}, std::vector<float>{0.001f, 3.6525e8f}}) {
    const auto read = readAgeContours(ageContoursText(days));
    ASSERT_TRUE(std::holds_alternative<std::vector<float>>(read)) << ageContoursText(days);
    EXPECT_EQ(std::get<std::vector<float>>(read), days) << ageContoursText(days);
  }
}

}  // namespace
}  // namespace quorlan
