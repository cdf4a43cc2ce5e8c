#include "output/export_file.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

TEST(WithDefaultExtension, AppendsOnlyToANameWithoutADot) {
  struct Case {
    const char* typed;
    const char* expected;
  };
  const Case cases[] = {
      {"/tmp/picture", "/tmp/picture.wtf"},          // typed without an extension
      {"picture", "picture.wtf"},                    // relative name
      {"/tmp/picture.bmp", "/tmp/picture.bmp"},      // its own extension
      {"/tmp/picture.dib", "/tmp/picture.dib"},      //
      {"/tmp/a.b/picture", "/tmp/a.b/picture.wtf"},  // a dot in the folder only
      {"/tmp/picture.", "/tmp/picture."},            // a dot is an extension, even empty
      {"/tmp/", "/tmp/"},                            // no file name: left for the save to refuse
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(withDefaultExtension(c.typed, "wtf"), c.expected) << c.typed;
  EXPECT_EQ(withDefaultExtension("/tmp/picture", ""), "/tmp/picture");
}

}  // namespace
}  // namespace quorlan
