// What the option setters write back to the settings store, and the one
// option whose change also touches the lab: switching manual zeroing off
// puts every analogue meter's needle back on its zero mark.
#pragma once
#include <string>
#include <string_view>

#include "model/options.h"
#include "model/records.h"

namespace ohm {

// The text stored under `key` for the option's current value: the inverse
// of read_main_options. Empty for a key that is not a main-window option.
std::string stored_option_text(std::string_view key, const MainOptions& options);

// The zeroed needle: rest angle 230.8 degrees with the screw in position 1,
// for every galvanometer, ammeter and voltmeter (not the multimeter).
void zero_meter_needles(CircuitDocument& lab);

}  // namespace ohm
