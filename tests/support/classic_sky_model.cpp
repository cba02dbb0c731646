// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into every GoogleTest binary: a test binary run by hand, outside CTest, runs under the
// classic sky model as CTest runs it (tests/classic_sky_model.cmake), unless the environment
// already names a model. A test of the precise model chooses it itself.
#include <cstdlib>

namespace {

const bool kClassicByDefault = [] {
#ifdef _WIN32
  if (std::getenv("VELMORA_SKY_MODEL") == nullptr) _putenv_s("VELMORA_SKY_MODEL", "classic");
#else
  setenv("VELMORA_SKY_MODEL", "classic", 0);
#endif
  return true;
}();

}  // namespace
