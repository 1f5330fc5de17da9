// The lab's undo history: whole-document snapshots, newest on top, without a
// depth limit. A snapshot also records the two options that change how the
// lab looks (burnt bulbs, manual zeroing), the selection and which close-up
// windows were open, so that an undo step brings those back too.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "model/lab_state.h"
#include "model/options.h"
#include "model/records.h"

namespace ohm {

// One snapshot; the fields are the nine values the history keeps, in the
// order a snapshot is built.
struct LabUndoSnapshot {
  std::string document_text;     // "操作文本": the lab's document text
  bool bulb_effect_off = false;  // "灯坏效果"
  bool manual_zeroing = false;   // "是否调零"
  int selected_component = 0;    // "当前实物元件号"
  std::string dial1_meter_name;  // "右击电表名1"
  std::string dial2_meter_name;  // "右击电表名2"
  int last_dial_window = 0;      // "当前表盘窗号"
  std::string resistance_box_name;  // "右击电阻箱名"
  bool multimeter_window_open = false;  // "有多用表窗"
  bool operator==(const LabUndoSnapshot&) const = default;
};

// Packs a snapshot's text against the text of the snapshot above it, and
// unpacks it again with that text in hand (undo.cpp).
std::string pack_undo_text(const std::string& text, const std::string& reference);
std::string unpack_undo_text(const std::string& packed, const std::string& reference);

// A snapshot as the history keeps it. The document text is most of a
// snapshot (hundreds of bytes a component) and the history has no depth
// limit, so only the newest text is kept as it is; each older one is kept
// compressed against the text of the snapshot above it, from which an undo
// step, having that text in hand, unpacks it: one snapshot is unpacked per
// step, the one being restored. One history serves every editor: its
// snapshot record only needs a `document_text`.
// Empties a text and gives its buffer back: a cleared string keeps its
// capacity, and a history holding a thousand snapshots must not hold a
// thousand empty buffers the size of a whole document.
inline void release_text(std::string& text) { std::string().swap(text); }

template <class Snapshot>
struct PackedSnapshot {
  std::string packed_text;  // empty for the newest snapshot
  Snapshot rest;            // every other value; its document_text is empty
};

template <class Snapshot>
struct UndoHistory {
  std::vector<PackedSnapshot<Snapshot>> snapshots;  // oldest first
  std::string top_text;                             // the newest snapshot's document text
  Snapshot restored;                                // the snapshot step_back unpacked last

  bool empty() const { return snapshots.empty(); }
  int size() const { return static_cast<int>(snapshots.size()); }
  void clear() {
    snapshots = decltype(snapshots)();  // `= {}` would keep the capacity
    release_text(top_text);
    Snapshot empty;  // swapped out, so that its strings' buffers go too
    std::swap(restored, empty);
  }
  // The snapshot at a 1-based place (1 the oldest), unpacked by walking
  // down from the newest (for tests and tools; undo never needs it).
  Snapshot at(int place) const {
    std::string text = top_text;
    for (int k = size() - 1; k >= place; --k)
      text = unpack_undo_text(snapshots.at(static_cast<size_t>(k - 1)).packed_text, text);
    Snapshot s = snapshots.at(static_cast<size_t>(place - 1)).rest;
    s.document_text = std::move(text);
    return s;
  }
  // Every byte the history holds in memory, the strings' spare capacity and
  // the copy in `restored` included (defined per snapshot record).
  size_t packed_bytes() const;
};

template <class Snapshot>
void push_snapshot(UndoHistory<Snapshot>& history, Snapshot snapshot) {
  // The snapshot below the new one is packed against the new one's text.
  if (!history.snapshots.empty())
    history.snapshots.back().packed_text = pack_undo_text(history.top_text, snapshot.document_text);
  // Swapped, not moved: moving hands the old top text's buffer back to the
  // snapshot, which would keep it, empty, for as long as the history lives.
  history.top_text.swap(snapshot.document_text);
  release_text(snapshot.document_text);
  history.snapshots.push_back(PackedSnapshot<Snapshot>{std::string(), std::move(snapshot)});
}

// The first half of an undo step: drops the newest snapshot (the state being
// undone) and gives the one below it, which stays in the history so that the
// next step drops it in turn. Nothing when no snapshot is left.
template <class Snapshot>
const Snapshot* step_back(UndoHistory<Snapshot>& history) {
  if (!history.snapshots.empty()) history.snapshots.pop_back();
  if (history.snapshots.empty()) {
    history.clear();
    return nullptr;
  }
  // The dropped snapshot's text unpacks the one below it, the new newest.
  PackedSnapshot<Snapshot>& top = history.snapshots.back();
  history.top_text = unpack_undo_text(top.packed_text, history.top_text);
  release_text(top.packed_text);
  history.restored = top.rest;
  history.restored.document_text = history.top_text;
  return &history.restored;
}

using PackedLabSnapshot = PackedSnapshot<LabUndoSnapshot>;
using LabUndoHistory = UndoHistory<LabUndoSnapshot>;
template <>
size_t UndoHistory<LabUndoSnapshot>::packed_bytes() const;

// The snapshot of the lab as it stands.
LabUndoSnapshot make_lab_snapshot(const CircuitDocument& lab, const MainOptions& options, int selected_component,
                                  const InstrumentState& instruments);

inline void push_lab_snapshot(LabUndoHistory& history, LabUndoSnapshot snapshot) {
  push_snapshot(history, std::move(snapshot));
}

// What an undo step reopens and selects once the snapshot's document is read
// back. A snapshot comes from the lab as it was, but its names and numbers
// are only trusted where they still match the restored lab: a window whose
// component is gone, or is not of a kind that window shows, stays shut, and a
// selection beyond the list selects nothing.
struct UndoReopenPlan {
  int selected_component = 0;
  // Dial windows in the order they open; the last one ends up in front.
  struct Dial {
    int window = 0;  // 1 or 2
    std::string meter_name;
  };
  std::vector<Dial> dials;
  int last_dial_window = 0;
  bool multimeter_window = false;
  std::string resistance_box_name;  // empty: that window stays shut
  int resistance_box_index = 0;     // the box's place in the lab, 0 none
};

UndoReopenPlan plan_undo_reopen(const LabUndoSnapshot& snapshot, const CircuitDocument& lab);

// Whether a dial window can show a component of this kind.
bool is_dial_meter_kind(const std::string& kind);

}  // namespace ohm
