// The media command layer: empty commands, replies behind earlier replies, error texts, play forms.
#include <gtest/gtest.h>

#include <cstring>

#include "music/mci.h"
#include "tests/fake/fake_media.h"
#include "tests/fake/fake_platform.h"

using fake::M;
using fake::S;

namespace {

// The fakes keep their log, scripts and recorded capacities between calls, so each case clears
// both before it sets its own script. Otherwise calls from an earlier case would turn up in the
// exact comparisons below.
void Fresh() {
  fake::Reset();
  fake::ResetMedia();
}

TEST(Mci, EmptyCommandIsRefusedBeforeThePlatform) {
  Fresh();
  brisalo::MediaCommands mci;
  // The text is filled beforehand so that the refusal is seen to overwrite it, not merely to leave
  // it empty.
  std::string result = "old";
  EXPECT_EQ(mci.SendMci("", result), -1);
  EXPECT_EQ(result, "コマンド文字列が指定されていません");
  // The query form returns the code behind "Error:", while the description goes to MciResult, the
  // same text SendMci put into its result argument.
  EXPECT_EQ(mci.MciQuery(""), "Error:-1");
  EXPECT_EQ(mci.MciResult, "コマンド文字列が指定されていません");
  EXPECT_TRUE(fake::Calls("mci").empty());
  EXPECT_TRUE(fake::Calls("MciGetErrorString").empty());
}

TEST(Mci, ReplyIsCutAtTheFirstNulEvenWithALongerReplyBehindIt) {
  Fresh();
  brisalo::MediaCommands mci;
  M().mci = [](const std::string& c) -> fake::MciReply {
    // The second command gets an empty reply, which writes a lone NUL at the start of the buffer.
    if (c == "status cdaudio mode") return {0, std::string("playing")};
    return {0, std::string()};
  };
  std::string result;
  ASSERT_EQ(mci.SendMci("status cdaudio mode", result), 0);
  EXPECT_EQ(result, "playing");
  ASSERT_EQ(mci.SendMci("play cdaudio", result), 0);
  EXPECT_EQ(result, "");
  // "playing" fills bytes 0 to 6. The empty reply replaces just the p, so the six bytes from index
  // 1 still read "laying" while the result, cut at the NUL, is empty.
  EXPECT_EQ(std::string(mci.ReplyBuffer + 1, 6), "laying");  // the earlier reply is still there
  EXPECT_EQ(M().capacities, (std::vector<std::uint32_t>{512, 512}));
}

TEST(Mci, FailingQueryAnswersTheBareNumberAndKeepsTheDescription) {
  const struct {
    std::int32_t code;
    bool described;
    const char* answer;
    const char* result;
  } rows[] = {
      {263, true, "Error:263", "The specified device is not open or is not recognized by MCI."},
      {282, false, "Error:282", "Error (文字列が取れません)"},
      {-7, false, "Error:-7", "Error (文字列が取れません)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    Fresh();
    brisalo::MediaCommands mci;
    // With the table emptied, a code without its own entry has no description and must take the
    // fallback text.
    M().error_texts.clear();
    if (row.described) M().error_texts[row.code] = row.result;
    M().mci = [&](const std::string&) -> fake::MciReply { return {row.code, std::string()}; };
    EXPECT_EQ(mci.MciQuery("status cdaudio current track"), row.answer);
    EXPECT_EQ(mci.MciResult, row.result);
    // The description is asked for once per failure, with the code itself, even a negative one
    // such as -7.
    EXPECT_EQ(fake::Calls("MciGetErrorString"),
              std::vector<std::string>{"MciGetErrorString " + std::to_string(row.code) + " 256"});
  }
}

TEST(Mci, SuccessfulQueryAnswersTheReply) {
  Fresh();
  brisalo::MediaCommands mci;
  M().mci = [](const std::string&) -> fake::MciReply { return {0, std::string("10")}; };
  EXPECT_EQ(mci.MciQuery("status cdaudio number of tracks"), "10");
  EXPECT_EQ(mci.MciResult, "10");
}

// An empty position leaves out its word as well, so no dangling "from" or "to" reaches the
// platform.
TEST(Mci, PlayBuildsOneOfFourCommands) {
  const struct {
    const char* from;
    const char* to;
    const char* command;
  } rows[] = {
      {"", "", "mci play cdaudio"},
      {"", "03:00:00:00", "mci play cdaudio to 03:00:00:00"},
      {"02:00:00:00", "", "mci play cdaudio from 02:00:00:00"},
      {"02:00:00:00", "03:00:00:00", "mci play cdaudio from 02:00:00:00 to 03:00:00:00"},
      {"Error:282", "", "mci play cdaudio from Error:282"},  // inserted as it stands
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    Fresh();
    brisalo::MediaCommands mci;
    M().mci = [](const std::string& c) -> fake::MciReply {
      if (c.find("Error") != std::string::npos) return {282, std::string()};
      return {0, std::string()};
    };
    M().error_texts[282] = "out of range";
    const std::int32_t code = mci.MciPlay("cdaudio", row.from, row.to);
    EXPECT_EQ(fake::Calls("mci"), std::vector<std::string>{row.command});
    // Just the row that starts with "Error" is answered with 282. The code comes back from MciPlay
    // unchanged, and MciResult then holds its description instead of the empty reply.
    EXPECT_EQ(code, std::string(row.from).find("Error") == 0 ? 282 : 0);
    EXPECT_EQ(mci.MciResult, code ? "out of range" : "");
  }
}

TEST(Mci, PlainSendAsksForNoReply) {
  Fresh();
  brisalo::MediaCommands mci;
  // The fake offers the reply "ignored", but a capacity of 0 leaves no room for it, so this marker
  // must survive the call.
  std::strcpy(mci.ReplyBuffer, "kept");
  M().mci = [](const std::string&) -> fake::MciReply { return {0, std::string("ignored")}; };
  EXPECT_EQ(mci.SendMciPlain("open cdaudio"), 0);
  EXPECT_EQ(M().capacities, std::vector<std::uint32_t>{0});
  EXPECT_STREQ(mci.ReplyBuffer, "kept");
}

}  // namespace
