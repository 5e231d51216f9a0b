// The Windows backend's translations of the program's requests into Win32 arguments.
#include <gtest/gtest.h>

#include <cstring>

#include "backends/windows/win32_words.h"

TEST(Win32Words, VersionQueryRecordAndFamily) {
  EXPECT_EQ(winplat::kVersionRecordSize, 5 * 4 + 128u);
  const struct {
    std::int32_t result;
    std::uint32_t platform;
    bool legacy;
  } rows[] = {
      {1, 2, false},  // NT
      {1, 1, true},   // VER_PLATFORM_WIN32_WINDOWS
      {1, 0, true},   // Win32s
      {0, 2, true},   // a failed query counts as the 9x family
      {2, 2, true},   // only a result of exactly 1 is a success
      {-1, 2, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.result) + " " + std::to_string(r.platform));
    EXPECT_EQ(winplat::IsLegacyFamily(r.result, r.platform), r.legacy);
  }
}

TEST(Win32Words, SaverRunningIsTheComplementedFlag) {
  EXPECT_EQ(winplat::kSpiSetScreenSaverRunning, 97u);
  EXPECT_EQ(winplat::SaverRunningParam(false), 0u);           // the flag -1: "no saver runs"
  EXPECT_EQ(winplat::SaverRunningParam(true), 0xFFFFFFFFu);   // the flag 0 complemented
}

TEST(Win32Words, EmbeddedStyleAddsOnlyTheChildBit) {
  for (std::uint32_t style : {0u, 0x06000000u, 0x40000000u, 0x96CF0000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(style);
    EXPECT_EQ(static_cast<std::uint32_t>(winplat::EmbeddedStyle(static_cast<std::int32_t>(style))),
              style | 0x40000000u);
  }
}

TEST(Win32Words, PasswordChangeArguments) {
  const auto args = winplat::SaverPasswordChange();
  EXPECT_STREQ(args.provider, "SCRSAVE");
  EXPECT_EQ(args.reserved1, 0u);
  EXPECT_EQ(args.reserved2, 0u);
}

// Only a looping sound played in the background from a file too large to hold goes to the
// streaming device; every other call stays PlaySound's.
TEST(Win32Words, OnlyALargeLoopingSoundIsStreamed) {
  constexpr std::uint64_t mb = 1024 * 1024;
  const struct {
    std::uint64_t size;
    std::uint32_t flags;
    bool streamed;
  } rows[] = {
      {1 * mb, 9, false},      {32 * mb, 9, false},     {32 * mb + 1, 9, true}, {1024 * mb, 9, true},
      {1024 * mb, 1, false},   {1024 * mb, 8, false},   {1024 * mb, 0, false},  {1024 * mb, 0x20009, true},
      {8ull << 30, 9, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.size) + " " + std::to_string(r.flags));
    EXPECT_EQ(winplat::StreamsSound(r.size, r.flags), r.streamed);
  }
}
