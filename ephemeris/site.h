// The observer's site.
#pragma once

namespace velmora {

struct ObserverSite {
  float Latitude = 0.0f;   // degrees, positive north
  float Longitude = 0.0f;  // degrees, positive WEST of Greenwich (negative = east)
  double TZOffset = 0.0;   // hours, positive EAST of Greenwich: local time - GMT
};

}  // namespace velmora
