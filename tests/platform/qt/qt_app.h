// SPDX-License-Identifier: GPL-3.0-or-later
// One QApplication for a GoogleTest binary (tests run offscreen).
#pragma once

#include <QApplication>

namespace velmora::testing {

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "platform_voice_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);  // lives to the end of the process
  return *app;
}

}  // namespace velmora::testing
