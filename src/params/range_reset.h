// A dual-range meter takes its range from the range terminal that holds a
// wire; when wires go, a meter that lost that wire returns to no range and
// its largest one. The same pass keeps the wiring-dependent rows of the
// settings panel right for the selected component, since several callers do
// not refill the panel afterwards.
#pragma once
#include "app/records.h"
#include "params/panel_view.h"

namespace ohm {

void reset_unwired_dual_range_meters(CircuitDocument& lab, int selected_component, const SettingsPanelView& panel);

}  // namespace ohm
