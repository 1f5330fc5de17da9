// The component catalogue: what a new element of each kind starts as, its
// kind-counter slot, and the resistance-test bench's wire arithmetic.
//
// Kind-specific fields of ComponentRecord (a dash: unused, stays 0):
//   电源      state: battery category (0 high-energy, 1-4 dry cells, 5-7 lead cells);
//             aux_state: polarity; value: EMF; resistance: internal resistance
//   开关      state 0 open / 1 closed
//   双掷      state 0 left open, 1 left closed, 2 right open, 3 right closed
//   电灯 温变电灯  state: 0 normal, 7 open, -1 shorted; after analysis brightness 0-6 or
//             7 burnt; resistance; voltage_rating: rated; extra_value: cold resistance (温变电灯)
//   电阻      state 0 normal, 1 open, -1 shorted; resistance
//   电阻箱    resistance set with the knobs
//   变阻器    state: slider percent 0-100; resistance: total
//   电铃      state 1 ringing; resistance; voltage_rating
//   电动机    state: ticks per frame (0, 1, 3, 6); aux_state: direction; value: tick
//             counter; resistance; voltage_rating; extra_value: rated power
//   meters    state: wired range of dual-range kinds (0 none, 1 small, 2 large);
//             aux_state: zero screw 1-10; value: needle rest angle in degrees;
//             resistance: internal (0 ideal); current_rating / voltage_rating: range;
//             extra_value: needle angle in radians
//   多用表    state: selector 1-20; aux_state: zero screw; value: needle rest;
//             resistance: ohm-zero knob angle; extra_value: needle angle
//   二极管    state 0 blocking / 1 conducting; aux_state polarity; value colour 0-2
//   电阻测试  state / aux_state: left / right clip offsets; value: metal 1-5;
//             resistance; current_rating: diameter mm; voltage_rating: length cm
//   电热烧瓶  state 1 heating; aux_state thermometer shown; resistance;
//             voltage_rating: top of the thermometer column (drawing value);
//             extra_value: temperature in °C
#pragma once
#include <string>
#include <string_view>

#include "model/records.h"

namespace ohm {

constexpr int lab_place = 1;

// Fills a freshly zeroed record for a new element of `kind` with serial
// number `serial` at (x, y). `list` is the list it will join (its labels
// number the new label); place 1 is the lab, any other value the board.
// A new temperature-dependent lamp sets temp_lamp_present.
void fill_new_component(const std::string& kind, const List<ComponentRecord>& list, int place, int serial,
                        int x, int y, ComponentRecord& record, bool manual_zeroing, int& temp_lamp_present);

// The kind-counter slot of a kind text (1..18), 0 for none.
int kind_counter_slot(std::string_view kind);

double test_wire_resistance(int metal, double length_cm, double diameter_mm);
int test_wire_length_pixels(int length_cm);
int test_wire_clip_x(int length_cm, int left_clip_offset);

// The rest angle of a new analogue meter's needle in degrees.
double new_meter_needle_rest(bool manual_zeroing);
double new_multimeter_needle_rest();

}  // namespace ohm
