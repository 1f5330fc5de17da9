// A dual-range meter's range is the one whose range terminal is wired; when
// wires go, a meter that lost that wire returns to no range and its largest
// one. The same pass keeps the wiring-dependent rows of the
// settings panel right for the selected component, because several callers
// leave the panel as it is afterwards.
#pragma once
#include "model/records.h"
#include "params/panel_view.h"

namespace ohm {

void reset_unwired_dual_range_meters(CircuitDocument& lab, int selected_component, const SettingsPanelView& panel);

}  // namespace ohm
