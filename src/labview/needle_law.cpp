#include "labview/needle_law.h"

#include <cmath>

#include "base/number.h"

namespace ohm {

namespace {

struct MeterKindRow {
  const char* kind;
  MeterKind meter;
  int face_picture;
};

const MeterKindRow meter_kinds[] = {
    {"流计单", MeterKind::galvanometer, 20},  {"流表单", MeterKind::ammeter, 21},
    {"压表单", MeterKind::voltmeter, 22},     {"流表双", MeterKind::dual_ammeter, 23},
    {"压表双", MeterKind::dual_voltmeter, 24},
};

}  // namespace

MeterKind meter_kind(std::string_view kind) {
  for (const MeterKindRow& row : meter_kinds)
    if (kind == row.kind) return row.meter;
  return MeterKind::none;
}

int meter_face_picture(MeterKind kind) {
  for (const MeterKindRow& row : meter_kinds)
    if (row.meter == kind) return row.face_picture;
  return 0;
}

NeedleLine needle_line(const NeedleGeometry& geometry, int x, int y, double theta) {
  // Coordinates are summed in doubles: a damaged position near the int range
  // must saturate, not wrap.
  const int pivot_x = to_int_saturating(static_cast<double>(x) + geometry.pivot_x);
  const int pivot_y = to_int_saturating(static_cast<double>(y) + geometry.pivot_y);
  const int visible_y = to_int_saturating(static_cast<double>(y) + geometry.visible_from_y);
  const double drop = geometry.pivot_y - geometry.visible_from_y;

  NeedleLine line;
  line.tip_x = to_int_saturating(std::cos(theta) * geometry.length + pivot_x);
  line.tip_y = to_int_saturating(std::sin(theta) * geometry.length + pivot_y);
  line.start_y = visible_y;
  const double slope = std::tan(theta);
  // A level needle (a tangent of 0, within the tolerance) would cross the
  // visible line hundreds of millions of pixels away; theta itself not being
  // a number leaves nothing to draw either.
  if (std::isnan(slope) || near_zero(slope)) {
    line.shown = false;
    line.start_x = pivot_x;
    return line;
  }
  line.start_x = to_int_saturating(pivot_x - drop / slope);
  return line;
}

}  // namespace ohm
