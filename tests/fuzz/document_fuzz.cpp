// libFuzzer target for everything that reads bytes from outside the program:
// the file envelope and the document reader. Beyond "never crash", it checks
// the properties the rest of the program relies on: a refused text changes
// nothing, a read text appends whole, what the writer wrote reads back to
// the same text, the envelope gives back what it sealed, and cleaned user
// text holds no separator. Built and run by tools/fuzz.sh.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/document_text.h"
#include "model/envelope.h"
#include "base/text.h"

namespace {

using namespace ohm;

void require(bool ok) {
  if (!ok) std::abort();
}

bool all_finite(const CircuitDocument& doc) {
  for (const auto& c : doc.components)
    for (double v : {c.value, c.resistance, c.current_rating, c.voltage_rating, c.extra_value})
      if (!std::isfinite(v)) return false;
  return true;
}

CircuitDocument read(const std::string& text, int document) {
  CircuitDocument doc;
  require(!parse_circuit_text(text, document, doc).refused);
  return doc;
}

void check_text(const std::string& text, int document) {
  CircuitDocument doc;
  const ParseReport report = parse_circuit_text(text, document, doc);
  if (report.refused) {
    require(doc == CircuitDocument{});
    return;
  }
  require(doc.multimeter_index >= 0 && doc.multimeter_index <= doc.components.size());
  if (doc.multimeter_index > 0) require(doc.components[doc.multimeter_index].kind == "多用表");

  // A number beyond a double reads as no number, so nothing read is infinite
  // and whatever is written reads back to the same text.
  require(all_finite(doc));
  const std::string first = serialise_circuit_text(doc, document);
  const CircuitDocument again = read(first, document);
  require(serialise_circuit_text(again, document) == first);

  // Reading into a document that holds something appends, or on refusal
  // keeps it exactly.
  CircuitDocument held = again;
  const CircuitDocument before = held;
  const ParseReport into_held = parse_circuit_text(text, document, held);
  require(!into_held.refused);
  require(held.components.size() == before.components.size() + doc.components.size());
  require(held.wires.size() == before.wires.size() + doc.wires.size());
  require(held.kind_counters == doc.kind_counters);
}

void check_envelope(const std::string& data) {
  const std::string sealed = envelope_encrypt(data, file_password);
  if (data.empty()) {
    require(sealed.empty());
    return;
  }
  require(sealed.size() % 8 == 0 && sealed.size() >= data.size() + 4 && sealed.size() < data.size() + 12);
  require(envelope_decrypt(sealed, file_password) == data);
}

void check_cleaning(const std::string& text) {
  for (const TextRecord record : {TextRecord::component, TextRecord::lab_annotation, TextRecord::board_annotation}) {
    const std::string clean = remove_separator_chars(text, record);
    for (const char* sep : {"‖", "■"}) require(!gbk_contains(clean, sep));
    require(remove_separator_chars(clean, record) == clean);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  check_text(input, lab_document);
  check_text(input, board_document);

  // The same bytes as a file's content.
  std::string text = envelope_decrypt(input, file_password);
  if (const size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  check_text(text, lab_document);

  check_envelope(input);
  check_cleaning(input);
  return 0;
}
