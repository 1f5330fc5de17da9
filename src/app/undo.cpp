/*
 * Saves the lab as undo snapshots and, after an undo, works out which close-up windows can come
 * back. make_lab_snapshot stores the lab's document text with the options, selection and
 * instrument-window names that go with it. push_lab_snapshot stacks the snapshot, and step_back
 * drops the newest entry and hands back the one beneath it. plan_undo_reopen then checks the saved
 * names against the lab parsed from that entry, so a window reopens only if its component is still
 * there.
 */
#include "app/undo.h"

#include "app/document_text.h"

namespace ohm {

namespace {

constexpr const char* dial_kinds[] = {"流计单", "流表单", "流表双", "压表单", "压表双"};

// The place of the first component of that name and kind, 0 when none.
int find_component(const CircuitDocument& lab, const std::string& name, bool (*kind_fits)(const std::string&)) {
  // An empty name finds nothing. Only the first component with the name is judged: if its kind
  // does not fit, the result is 0 even when a later one of that name would fit. Places count from
  // 1, as the loop bounds show.
  if (name.empty()) return 0;
  for (int i = 1; i <= lab.components.size(); ++i)
    if (lab.components[i].name == name) return kind_fits(lab.components[i].kind) ? i : 0;
  return 0;
}

bool is_resistance_box(const std::string& kind) { return kind == "电阻箱"; }

}  // namespace

bool is_dial_meter_kind(const std::string& kind) {
  for (const char* k : dial_kinds)
    if (kind == k) return true;
  return false;
}

LabUndoSnapshot make_lab_snapshot(const CircuitDocument& lab, const MainOptions& options, int selected_component,
                                  const InstrumentState& instruments) {
  LabUndoSnapshot s;
  s.document_text = serialise_circuit_text(lab, lab_document);
  s.bulb_effect_off = options.bulb_effect_off;
  s.manual_zeroing = options.manual_zeroing;
  s.selected_component = selected_component;
  s.dial1_meter_name = instruments.dial1_meter_name;
  s.dial2_meter_name = instruments.dial2_meter_name;
  s.last_dial_window = instruments.last_dial_window;
  s.resistance_box_name = instruments.resistance_box_name;
  // Only the value 1 counts as open.
  s.multimeter_window_open = instruments.multimeter_window_open == 1;
  return s;
}

void push_lab_snapshot(LabUndoHistory& history, LabUndoSnapshot snapshot) {
  history.snapshots.push_back(std::move(snapshot));
}

const LabUndoSnapshot* step_back(LabUndoHistory& history) {
  // The newest entry is the state being left, so it is dropped and the one below is returned. [A,
  // B, C] gives B; [A] gives nullptr and leaves the history empty.
  if (!history.snapshots.empty()) history.snapshots.pop_back();
  if (history.snapshots.empty()) return nullptr;
  return &history.snapshots.back();
}

UndoReopenPlan plan_undo_reopen(const LabUndoSnapshot& snapshot, const CircuitDocument& lab) {
  UndoReopenPlan plan;
  if (lab.components.valid(snapshot.selected_component)) plan.selected_component = snapshot.selected_component;

  const bool dial1 = find_component(lab, snapshot.dial1_meter_name, is_dial_meter_kind) != 0;
  const bool dial2 = find_component(lab, snapshot.dial2_meter_name, is_dial_meter_kind) != 0;
  // The window used last opens last, so that it ends up in front.
  if (snapshot.last_dial_window == 1) {
    if (dial2) plan.dials.push_back({2, snapshot.dial2_meter_name});
    if (dial1) plan.dials.push_back({1, snapshot.dial1_meter_name});
  } else if (snapshot.last_dial_window == 2) {
    if (dial1) plan.dials.push_back({1, snapshot.dial1_meter_name});
    if (dial2) plan.dials.push_back({2, snapshot.dial2_meter_name});
  }
  // Taken from the plan, not the snapshot: with last_dial_window 1 and dial 1's meter gone, only
  // window 2 opens and becomes the last. Any value other than 1 or 2 opens no dial.
  if (!plan.dials.empty()) plan.last_dial_window = plan.dials.back().window;

  plan.multimeter_window = snapshot.multimeter_window_open && lab.components.valid(lab.multimeter_index) &&
                           lab.components[lab.multimeter_index].kind == "多用表";

  plan.resistance_box_index = find_component(lab, snapshot.resistance_box_name, is_resistance_box);
  if (plan.resistance_box_index != 0) plan.resistance_box_name = snapshot.resistance_box_name;
  return plan;
}

}  // namespace ohm
