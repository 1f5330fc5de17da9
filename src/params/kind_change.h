// What a component is and how it is called: the category conversions of the
// parameter dialog, the labels of lab components and board elements, and the
// renaming of a meter that becomes ideal or real. Wire ends, dial windows
// and undo know a component by its `name`, so every rename carries the
// wire ends and the dial windows along; its `label` is only shown.
#pragma once
#include <string>
#include <string_view>

#include "params/param_context.h"

namespace ohm {

// Every wire end equal to old name + "∧" or old name + "∨" becomes the new
// name with the same mark. Only whole ids change: the ends of other
// components, and the three-terminal ids ("左∧", ...), stay.
void rename_wire_terminals(List<WireRecord>& wires, const std::string& old_name, const std::string& new_name);

// A meter's name with the "理想" prefix, or with every "理想" removed (found
// on character boundaries only), its wire ends and dial windows following.
// Nothing happens when the name already is what is asked.
void make_meter_ideal(ParamContext& context, ComponentRecord& meter);
void make_meter_real(ParamContext& context, ComponentRecord& meter);

// The "修改元件类别" request with the list's position p: converts the selected
// component when the row for its kind and p applies, pushes a snapshot when
// it changed, analyses after a lamp conversion and otherwise only redraws,
// then refills the panel. Returns whether a snapshot was pushed.
bool apply_category(ParamContext& context, int p);

// The label as it is stored: the characters that would break its component
// record removed, then the ASCII letters a to z in upper case; double-byte
// characters are copied whole, so a trail byte that happens to be a letter
// stays. `typed` has its blanks removed already.
std::string prepare_label(std::string_view typed);
std::string uppercase_ascii_letters(std::string_view text);

// "修改元件名称" and "修改手绘元件名称": the label set from `typed` (blanks
// removed; empty gives the empty label), shown in the name box, a snapshot
// pushed when it differs from the old label, and the lab or the board
// redrawn. Returns whether a snapshot was pushed.
bool apply_lab_label(ParamContext& context, std::string_view typed);
bool apply_board_label(ParamContext& context, std::string_view typed);

}  // namespace ohm
