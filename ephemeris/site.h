// SPDX-License-Identifier: GPL-3.0-or-later
// The observer's site.
#pragma once

#include "ephemeris/precise_sky.h"

namespace velmora {

struct ObserverSite {
  float Latitude = 0.0f;   // degrees, positive north
  float Longitude = 0.0f;  // degrees, positive WEST of Greenwich (negative = east)
  double TZOffset = 0.0;   // hours, positive EAST of Greenwich: local time - GMT
  // The model of the sky computed for the site. The engine alone defaults to Classic; the
  // program sets the model of its settings (Precise unless chosen otherwise).
  SkyModel Model = SkyModel::Classic;
};

}  // namespace velmora
