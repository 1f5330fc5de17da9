// The document text: one GBK text that holds a lab experiment or a board
// drawing; files and undo snapshots share the format.
//
// A document is a run of records, each ending with "‖": components ("■"
// after every field, closed by the version tag "5.7■‖"), wires ("⊙"),
// board junctions ("▲"), annotations ("★") and arrows ("●"), in that order.
// Lists inside a field end every item with "┇"; a point is "x|y". Nothing is
// escaped, which is why user-typed texts must pass remove_separator_chars
// before they reach a record.
#pragma once
#include <string>
#include <string_view>

#include "model/records.h"

namespace ohm {

// Document 1 writes a lab (never any junction record), 2 a board drawing;
// any other value gives the empty text. A heating flask is always written
// cold and not heating.
std::string serialise_circuit_text(const CircuitDocument& doc, int document);

struct ParseReport {
  // The text belongs to a version before 3.7; the user has been told and the
  // document was left exactly as it was.
  bool refused = false;
  // A meter's needle rests off its zero mark: the caller switches the
  // manual-zeroing option on (the reader has no access to options).
  bool manual_zeroing_found = false;
};

// Reads a document text into `doc` (1 lab, 2 board; other values read
// nothing), appending to its lists: callers that load a document empty it
// first. The kind counters are rebuilt from the names read (they start from
// 0); multimeter_index, temp_lamp_present and last_wire_number are only ever
// set or raised. Older forms of the text are accepted and converted.
//
// A document loads whole or not at all: when a component record comes from a
// version before 3.7, the message box says so and `doc` keeps every list and
// value it had. Every other irregularity is silent: texts of no known record type
// and records too short for their type are skipped, unreadable numbers read
// as 0, integers saturate.
ParseReport parse_circuit_text(const std::string& text, int document, CircuitDocument& doc);

// The record a user-typed text is stored in. The reader classifies a record
// by the first separator it finds ("■", then "⊙" or "◎", then "▲" in a
// drawing, then "★", then "●"), so which characters can break a text depends
// on where it goes.
enum class TextRecord {
  component,         // a component's or board element's label: "‖", "■"
  lab_annotation,    // a lab annotation's text or font face: also "⊙", "◎", "★"
  board_annotation,  // a drawing's annotation text or font face: also "▲"
};

// The user's text without the characters that could end, split or reclassify
// the record it goes into, read by the rules above; everything else stays as
// typed ("|x|=2" and "a●b" are harmless everywhere). GBK characters are
// stepped over whole, so a double-byte character whose second byte is '|'
// stays. With no record named, the widest set (a drawing's annotation) goes.
std::string remove_separator_chars(std::string_view user_text, TextRecord record = TextRecord::board_annotation);

}  // namespace ohm
