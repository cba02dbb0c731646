// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors/error_text.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Compares ErrorText with exact wordings: known numbers give their own text, the rest "Error #"
// and the number. A sign slot follows the "#", so 5 gives "Error # 5" with a space and -3 gives
// "Error #-3" without one.
TEST(ErrorText, KnownNumbersAndFallback) {
  struct Row {
    int n;
    const char* text;
  };
  const Row rows[] = {
      {6, "OverFlow"},
      {53, "File Not Found"},
      {61, "Disk Full"},
      {62, "Input Past End of File"},
      {70, "Permission Denied"},
      {74, "Can't Rename with Different Drive"},
      {76, "Path Not Found"},
      {380, "If this error occurs when accessing\ra Comm Port, a bad Comm paramter\rshould be suspected."},
      {482, "Printer Error"},
      {5, "Error # 5"},
      {0, "Error # 0"},
      {-3, "Error #-3"},
      {54321, "Error # 54321"},
  };
  for (const Row& r : rows) EXPECT_EQ(ErrorText(r.n), r.text) << "error " << r.n;
}

}  // namespace
}  // namespace velmora
