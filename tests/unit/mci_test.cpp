// The media command layer: empty commands, replies behind earlier replies, error texts, play forms.
#include <gtest/gtest.h>

#include <cstring>

#include "music/mci.h"
#include "tests/fake/fake_media.h"
#include "tests/fake/fake_platform.h"

using fake::M;
using fake::S;

namespace {

void Fresh() {
  fake::Reset();
  fake::ResetMedia();
  std::memset(brisalo::ReplyBuffer, 0, sizeof brisalo::ReplyBuffer);
  brisalo::MciResult.clear();
}

TEST(Mci, EmptyCommandIsRefusedBeforeThePlatform) {
  Fresh();
  std::string result = "old";
  EXPECT_EQ(brisalo::SendMci("", result), -1);
  EXPECT_EQ(result, "コマンド文字列が指定されていません");
  EXPECT_EQ(brisalo::MciQuery(""), "Error:-1");
  EXPECT_EQ(brisalo::MciResult, "コマンド文字列が指定されていません");
  EXPECT_TRUE(fake::Calls("mci").empty());
  EXPECT_TRUE(fake::Calls("MciGetErrorString").empty());
}

TEST(Mci, ReplyIsCutAtTheFirstNulEvenWithALongerReplyBehindIt) {
  Fresh();
  M().mci = [](const std::string& c) -> fake::MciReply {
    if (c == "status cdaudio mode") return {0, std::string("playing")};
    return {0, std::string()};
  };
  std::string result;
  ASSERT_EQ(brisalo::SendMci("status cdaudio mode", result), 0);
  EXPECT_EQ(result, "playing");
  ASSERT_EQ(brisalo::SendMci("play cdaudio", result), 0);
  EXPECT_EQ(result, "");
  EXPECT_EQ(std::string(brisalo::ReplyBuffer + 1, 6), "laying");  // the earlier reply is still there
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
    M().error_texts.clear();
    if (row.described) M().error_texts[row.code] = row.result;
    M().mci = [&](const std::string&) -> fake::MciReply { return {row.code, std::string()}; };
    EXPECT_EQ(brisalo::MciQuery("status cdaudio current track"), row.answer);
    EXPECT_EQ(brisalo::MciResult, row.result);
    EXPECT_EQ(fake::Calls("MciGetErrorString"),
              std::vector<std::string>{"MciGetErrorString " + std::to_string(row.code) + " 256"});
  }
}

TEST(Mci, SuccessfulQueryAnswersTheReply) {
  Fresh();
  M().mci = [](const std::string&) -> fake::MciReply { return {0, std::string("10")}; };
  EXPECT_EQ(brisalo::MciQuery("status cdaudio number of tracks"), "10");
  EXPECT_EQ(brisalo::MciResult, "10");
}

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
    M().mci = [](const std::string& c) -> fake::MciReply {
      if (c.find("Error") != std::string::npos) return {282, std::string()};
      return {0, std::string()};
    };
    M().error_texts[282] = "out of range";
    const std::int32_t code = brisalo::MciPlay("cdaudio", row.from, row.to);
    EXPECT_EQ(fake::Calls("mci"), std::vector<std::string>{row.command});
    EXPECT_EQ(code, std::string(row.from).find("Error") == 0 ? 282 : 0);
    EXPECT_EQ(brisalo::MciResult, code ? "out of range" : "");
  }
}

TEST(Mci, PlainSendAsksForNoReply) {
  Fresh();
  std::strcpy(brisalo::ReplyBuffer, "kept");
  M().mci = [](const std::string&) -> fake::MciReply { return {0, std::string("ignored")}; };
  EXPECT_EQ(brisalo::SendMciPlain("open cdaudio"), 0);
  EXPECT_EQ(M().capacities, std::vector<std::uint32_t>{0});
  EXPECT_STREQ(brisalo::ReplyBuffer, "kept");
}

}  // namespace
