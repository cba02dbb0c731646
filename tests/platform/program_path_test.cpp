// The running program finds its own executable.
#include "platform/program_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace velmora {
namespace {

TEST(ExecutablePath, NamesThisTestProgramsFile) {
  const std::string path = ExecutablePath();
  ASSERT_FALSE(path.empty());
  // The path holds UTF-8 bytes; the u8string constructor keeps them from being read in the
  // platform's narrow encoding.
  const std::filesystem::path exe(std::u8string(path.begin(), path.end()));
  EXPECT_TRUE(exe.is_absolute()) << path;
  EXPECT_TRUE(std::filesystem::is_regular_file(exe)) << path;
  // stem drops an extension such as .exe.
  EXPECT_EQ(exe.stem().string(), "platform_tests") << path;
}

}  // namespace
}  // namespace velmora
