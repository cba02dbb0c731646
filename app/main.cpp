// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands.h"

// Hands the process arguments to Main and returns its exit code.
int main(int argc, char** argv) { return velmora::app::Main(argc, argv); }
