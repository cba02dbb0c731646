// SPDX-License-Identifier: GPL-3.0-or-later
// The window's icon: the PNG sizes found in the build tree (beside the program) and in an
// installation (share/icons beside share/velmora).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/speech_options.h"
#include "tests/support/temp_folder.h"

namespace velmora::app {
namespace {

std::vector<int> Widths(const QIcon& icon) {
  std::vector<int> w;
  for (const QSize& s : icon.availableSizes()) w.push_back(s.width());
  std::sort(w.begin(), w.end());
  return w;
}

TEST(ProgramIcon, BuildTreeAndInstalledLayouts) {
  int argc = 1;
  char name[] = "program_icon_test";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  namespace fs = std::filesystem;
  // The build tree: the icons the build made beside the program.
  const std::string built = std::string(VELMORA_BINARY_DIR) + "/app";
  EXPECT_EQ(Widths(ProgramIcon(built)), (std::vector<int>{48, 64, 128}));
  EXPECT_FALSE(ProgramIcon(built).pixmap(64, 64).isNull());

  // An installation: PREFIX/share/velmora for the data, PREFIX/share/icons/hicolor for the
  // icons; here with two of the sizes.
  velmora::testing::TempFolder prefix;
  const fs::path share = fs::path(prefix.path()) / "share";
  fs::create_directories(share / "velmora");
  for (const int size : {48, 128}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    fs::create_directories(share / "icons/hicolor" / folder / "apps");
    fs::copy_file(fs::path(built) / "icons/hicolor" / folder / "apps/velmora.png",
                  share / "icons/hicolor" / folder / "apps/velmora.png");
  }
  EXPECT_EQ(Widths(ProgramIcon((share / "velmora").string())), (std::vector<int>{48, 128}));

  // Nothing beside the data: the icon theme is asked (this machine has none installed).
  velmora::testing::TempFolder empty;
  EXPECT_EQ(Widths(ProgramIcon(empty.path())), Widths(QIcon::fromTheme("velmora")));
}

}  // namespace
}  // namespace velmora::app
