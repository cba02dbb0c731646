// SPDX-License-Identifier: GPL-3.0-or-later
// A storm program for the tests: what it does is its first argument.
//   record FILE   appends one line of the VELMORA_ variables it sees (and "args=" its other
//                 arguments) to FILE, then exits 0
//   fail N        exits with status N
//   hang          never ends by itself
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 2) return 64;
  const std::string what = argv[1];
  if (what == "record" && argc >= 3) {
    std::ofstream out(argv[2], std::ios::app);
    for (const char* name : {"VELMORA_EVENT", "VELMORA_MODE", "VELMORA_BEGIN", "VELMORA_END",
                             "VELMORA_DURATION_MINUTES", "VELMORA_CML3", "VELMORA_IO_PHASE"}) {
      const char* v = std::getenv(name);
      out << name << "=" << (v ? v : "<unset>") << " ";
    }
    out << "args=";
    for (int k = 3; k < argc; ++k) out << "[" << argv[k] << "]";
    out << "\n";
    return out ? 0 : 70;
  }
  if (what == "fail" && argc >= 3) return std::atoi(argv[2]);
  if (what == "hang") {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  return 64;
}
