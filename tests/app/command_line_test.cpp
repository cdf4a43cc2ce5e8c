/*
 * Checks how parseCommandLine turns the argument words into a request with an action, a file, a
 * printer and an error text. A table of forms feeds one parameterized test that compares these
 * four results. A separate test covers words the request has no use for, which are kept in a list
 * instead of causing an error.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

using Action = CommandLineRequest::Action;

// error says only whether an error text is expected; its wording is not checked.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  Action action;
  std::string file;
  std::string printer;
  bool error;
};
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ParsesTheForm) {
  const CommandLineCase& c = GetParam();
  const CommandLineRequest request = parseCommandLine(c.arguments);
  EXPECT_EQ(request.action, c.action);
  EXPECT_EQ(request.file, c.file);
  EXPECT_EQ(request.printer, c.printer);
  EXPECT_EQ(!request.error.empty(), c.error) << request.error;
}

// A flag must match the whole word, so "/p" prints while "/pfile.qlf" is a file to open. Letter
// case and the place of the flag do not matter: "-P" works, and "/p" may follow the file. "/pt"
// needs four words after it; with two it is an error, and the file and printer stay empty although
// both were given.
INSTANTIATE_TEST_SUITE_P(
    Forms, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"Nothing", {}, Action::NewDocument, "", "", false},
        CommandLineCase{"RelativeFile", {"case.qlf"}, Action::OpenDocument, "case.qlf", "", false},
        // An absolute path starts with "/" but is no flag.
        CommandLineCase{
            "AbsoluteFile", {"/home/ann/case.qlf"}, Action::OpenDocument, "/home/ann/case.qlf", "", false},
        CommandLineCase{
            "FileNamedLikeAFlagLetter", {"/pfile.qlf"}, Action::OpenDocument, "/pfile.qlf", "", false},
        CommandLineCase{"PrintSlash", {"/p", "case.qlf"}, Action::Print, "case.qlf", "", false},
        CommandLineCase{"PrintDashUpper", {"-P", "case.qlf"}, Action::Print, "case.qlf", "", false},
        CommandLineCase{"PrintFlagAfterFile", {"case.qlf", "/p"}, Action::Print, "case.qlf", "", false},
        CommandLineCase{"PrintWithoutFile", {"/p"}, Action::Print, "", "", true},
        CommandLineCase{
            "PrintTo", {"/pt", "a.qlf", "Office", "drv", "lp0"}, Action::PrintTo, "a.qlf", "Office", false},
        CommandLineCase{"PrintToShort", {"/pt", "a.qlf", "Office"}, Action::PrintTo, "", "", true},
        CommandLineCase{"Unregister", {"/Unregister"}, Action::Unregister, "", "", false},
        CommandLineCase{"Unregserver", {"-unregserver"}, Action::Unregister, "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, KeepsWordsItDoesNotUse) {
  const CommandLineRequest request = parseCommandLine({"a.qlf", "b.qlf", "-verbose"});
  EXPECT_EQ(request.action, Action::OpenDocument);
  EXPECT_EQ(request.file, "a.qlf");
  // The unknown flag is listed ahead of the surplus file, although it came after it on the command
  // line.
  EXPECT_EQ(request.ignored, (std::vector<std::string>{"-verbose", "b.qlf"}));
}

}  // namespace
}  // namespace quorlan
