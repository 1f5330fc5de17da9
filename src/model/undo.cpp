#include "model/undo.h"

#include <zstd.h>

#include "model/document_text.h"

namespace ohm {

namespace {

constexpr const char* dial_kinds[] = {"流计单", "流表单", "流表双", "压表单", "压表双"};

// The place of the first component of that name and kind, 0 when none.
int find_component(const CircuitDocument& lab, const std::string& name, bool (*kind_fits)(const std::string&)) {
  if (name.empty()) return 0;
  for (int i = 1; i <= lab.components.size(); ++i)
    if (lab.components[i].name == name) return kind_fits(lab.components[i].kind) ? i : 0;
  return 0;
}

bool is_resistance_box(const std::string& kind) { return kind == "电阻箱"; }

// A text packed against a reference text (the snapshot above it) as a
// zstd frame that refers back into the reference: two snapshots a move
// apart share nearly everything, so the frame is small. The window covers
// the reference and the text, which a lab of thousands of components fits.
constexpr int pack_level = 3;
constexpr int pack_window_log = 24;
// A packed text that begins with this byte (never the first byte of a zstd
// frame) holds the text itself: what compression could not take is kept,
// not lost.
constexpr char stored_as_is = '\0';

}  // namespace

std::string pack_undo_text(const std::string& text, const std::string& reference) {
  static ZSTD_CCtx* const context = [] {
    ZSTD_CCtx* c = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, pack_level);
    ZSTD_CCtx_setParameter(c, ZSTD_c_windowLog, pack_window_log);
    return c;
  }();
  std::string packed(ZSTD_compressBound(text.size()), '\0');
  size_t size = ZSTD_CCtx_refPrefix(context, reference.data(), reference.size());
  if (!ZSTD_isError(size)) size = ZSTD_compress2(context, packed.data(), packed.size(), text.data(), text.size());
  if (ZSTD_isError(size) || reference.size() + text.size() >= (size_t{1} << pack_window_log))
    return stored_as_is + text;
  packed.resize(size);
  packed.shrink_to_fit();
  return packed;
}

std::string unpack_undo_text(const std::string& packed, const std::string& reference) {
  if (!packed.empty() && packed[0] == stored_as_is) return packed.substr(1);
  static ZSTD_DCtx* const context = [] {
    ZSTD_DCtx* d = ZSTD_createDCtx();
    ZSTD_DCtx_setParameter(d, ZSTD_d_windowLogMax, pack_window_log);
    return d;
  }();
  const unsigned long long size = ZSTD_getFrameContentSize(packed.data(), packed.size());
  if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN) return {};
  std::string text(static_cast<size_t>(size), '\0');
  size_t done = ZSTD_DCtx_refPrefix(context, reference.data(), reference.size());
  if (!ZSTD_isError(done)) done = ZSTD_decompressDCtx(context, text.data(), text.size(), packed.data(), packed.size());
  if (ZSTD_isError(done)) return {};
  text.resize(done);
  return text;
}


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
  s.multimeter_window_open = instruments.multimeter_window_open == 1;
  return s;
}

namespace {

// The bytes a string keeps on the heap: none while it fits in the string
// itself, else its capacity and the terminating zero.
size_t heap_bytes(const std::string& s) { return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0; }

size_t heap_bytes(const LabUndoSnapshot& s) {
  return heap_bytes(s.document_text) + heap_bytes(s.dial1_meter_name) + heap_bytes(s.dial2_meter_name) +
         heap_bytes(s.resistance_box_name);
}

}  // namespace

template <>
size_t UndoHistory<LabUndoSnapshot>::packed_bytes() const {
  size_t bytes = snapshots.capacity() * sizeof(PackedLabSnapshot) + heap_bytes(top_text) + heap_bytes(restored);
  for (const PackedLabSnapshot& s : snapshots) bytes += heap_bytes(s.packed_text) + heap_bytes(s.rest);
  return bytes;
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
  if (!plan.dials.empty()) plan.last_dial_window = plan.dials.back().window;

  plan.multimeter_window = snapshot.multimeter_window_open && lab.components.valid(lab.multimeter_index) &&
                           lab.components[lab.multimeter_index].kind == "多用表";

  plan.resistance_box_index = find_component(lab, snapshot.resistance_box_name, is_resistance_box);
  if (plan.resistance_box_index != 0) plan.resistance_box_name = snapshot.resistance_box_name;
  return plan;
}

}  // namespace ohm
