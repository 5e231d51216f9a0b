// The preview form: sizes from the host, the order of the window calls, hosts that do not exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/preview_window.h"
#include "startup/preview.h"
#include "startup/startup.h"
#include "tests/fake/fake_platform.h"
#include "tests/fake/fake_preview.h"

using fake::P;
using fake::S;

namespace {

constexpr plat::WindowHandle kHost = 1234;

// Runs ShowPreview; true when it ended the process.
bool Show(std::int32_t host) {
  try {
    brisalo::ShowPreview(host);
  } catch (const fake::ProcessEnded&) {
    return true;
  }
  return false;
}

void Start(plat::Rect host_rect, float twips_per_pixel) {
  fake::Reset();
  fake::ResetPreview();
  S().twips_per_pixel = twips_per_pixel;
  P().windows[kHost] = host_rect;
}

struct SizeRow {
  plat::Rect host;
  float twips_per_pixel;
  const char* form_size;   // in twips
  const char* image_size;  // in pixels
};

TEST(ShowPreview, SizesFollowTheHost) {
  const SizeRow rows[] = {
      {{0, 0, 152, 112}, 15, "2280x1680", "152x112"},
      {{0, 0, 152, 112}, 12, "1824x1344", "152x112"},
      // The outer rectangle counts, wherever the host stands on the screen.
      {{300, 200, 452, 312}, 15, "2280x1680", "152x112"},
      // Another size and aspect: the picture is stretched over all of it.
      {{10, 20, 410, 120}, 15, "6000x1500", "400x100"},
      {{0, 0, 90, 300}, 12, "1080x3600", "90x300"},
      // Wider and taller than 16-bit twips allow.
      {{0, 0, 2185, 1200}, 15, "32775x18000", "2185x1200"},
      {{-100, 0, 3740, 2160}, 15, "57600x32400", "3840x2160"},
      // Halves go to the even neighbour.
      {{0, 0, 1, 3}, 12.5f, "12x38", "0.96x3.04"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.form_size) + " at " + std::to_string(r.twips_per_pixel));
    Start(r.host, r.twips_per_pixel);
    ASSERT_FALSE(Show(kHost));
    EXPECT_EQ(fake::Calls("PreviewWindowResize"), std::vector<std::string>{std::string("PreviewWindowResize ") + r.form_size});
    EXPECT_EQ(fake::Calls("PreviewImagePlace"),
              std::vector<std::string>{std::string("PreviewImagePlace 0,0 ") + r.image_size});
  }
}

TEST(ShowPreview, EmbedsTheFormInTheHostInOrder) {
  Start({40, 30, 192, 142}, 15);
  ASSERT_FALSE(Show(kHost));
  const std::vector<std::string> expected = {
      "HostWindowRect 1234",
      "LoadPreviewWindow \"Preview Window\" back C0C0C0 picture preview.bmp",
      "EmbedPreview 1234",
      "PreviewWindowMove 0,0",
      "PreviewWindowResize 2280x1680",
      "PreviewImagePlace 0,0 152x112",
      "PreviewWindowShow",
  };
  // Nothing else: no settings read, no cursor call, nothing sent to the host.
  EXPECT_EQ(S().log, expected);
}

TEST(ShowPreview, HandleThatNamesNoWindowEndsAtOnce) {
  for (std::int32_t host : {0, 99999999, -1, 1235}) {
    SCOPED_TRACE(host);
    Start({0, 0, 152, 112}, 15);
    EXPECT_TRUE(Show(host));
    EXPECT_EQ(S().log, (std::vector<std::string>{"HostWindowRect " + std::to_string(host), "EndProcess"}));
    EXPECT_FALSE(P().loaded);
  }
}

TEST(ShowPreview, UnloadPostsCloseToTheFormItself) {
  Start({0, 0, 152, 112}, 15);
  ASSERT_FALSE(Show(kHost));
  S().log.clear();
  fake::UnloadPreviewForm();
  EXPECT_EQ(S().log, std::vector<std::string>{"QueueCloseRequest 28928"});
}

TEST(ShowPreview, MainPassesTheHandleFromTheCommandLine) {
  const std::pair<const char*, const char*> rows[] = {{"/p 1234", "1234"}, {"/P:1234", "1234"}, {"/p 1234.5", "1234"}};
  for (const auto& [args, host] : rows) {
    SCOPED_TRACE(args);
    Start({0, 0, 152, 112}, 15);
    S().command_line = args;
    brisalo::Program program;
    brisalo::Main(program);
    EXPECT_EQ(fake::Calls("HostWindowRect"), std::vector<std::string>{std::string("HostWindowRect ") + host});
    EXPECT_EQ(fake::Calls("PreviewWindowShow").size(), 1u);
    EXPECT_TRUE(fake::Calls("ShowCursor").empty());
  }
}

}  // namespace
