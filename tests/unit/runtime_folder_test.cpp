// The user's runtime folder as a login session would give it: only a real folder of the user's
// own, closed to everyone else, is taken.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "backends/linux/runtime_folder.h"

namespace {

using plat::linux_places::SessionRuntimeFolder;

// Each step changes one property of the same path, base/user/<uid>, so an empty answer can be put
// down to that property alone.
TEST(RuntimeFolder, OnlyTheUsersOwnClosedFolder) {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a pointer
  // to a literal.
  char base_template[] = "/tmp/brisalo-run-XXXXXX";
  const std::string base = mkdtemp(base_template);
  const unsigned me = static_cast<unsigned>(getuid());
  const std::string user = base + "/user", mine = user + "/" + std::to_string(me);
  ASSERT_EQ(mkdir(user.c_str(), 0755), 0);
  EXPECT_EQ(SessionRuntimeFolder(base, me), "") << "missing";
  ASSERT_EQ(mkdir(mine.c_str(), 0700), 0);
  // mkdir's mode is cut by the umask; chmod sets exactly 0700 whatever the umask is.
  ASSERT_EQ(chmod(mine.c_str(), 0700), 0);
  EXPECT_EQ(SessionRuntimeFolder(base, me), mine);
  EXPECT_EQ(SessionRuntimeFolder(base, me + 1), "") << "another user's number";
  ASSERT_EQ(chmod(mine.c_str(), 0755), 0);
  EXPECT_EQ(SessionRuntimeFolder(base, me), "") << "open to others";
  ASSERT_EQ(rmdir(mine.c_str()), 0);
  const std::string elsewhere = base + "/elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  // The target is itself a 0700 folder of this user, so only the link can cause the refusal.
  ASSERT_EQ(symlink(elsewhere.c_str(), mine.c_str()), 0);
  EXPECT_EQ(SessionRuntimeFolder(base, me), "") << "a link";
  unlink(mine.c_str());
  ASSERT_EQ(close(creat(mine.c_str(), 0700)), 0);
  EXPECT_EQ(SessionRuntimeFolder(base, me), "") << "a file";
  unlink(mine.c_str());
  // rmdir takes only empty folders, so children go before parents.
  rmdir(elsewhere.c_str());
  rmdir(user.c_str());
  rmdir(base.c_str());
}

}  // namespace
