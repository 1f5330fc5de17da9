// The largest of up to five sizes, as the rule tables size a record and
// the layouts place its members.
#pragma once

namespace ohm {

// A later value takes over only if it is larger by over 1e-7; missing
// values are 0.0.
inline double max_of_five(double a, double b, double c = 0.0, double d = 0.0, double e = 0.0) {
  double m = a;
  for (double v : {b, c, d, e})
    if (v - m > 1e-7) m = v;
  return m;
}

}  // namespace ohm
