// Experiment files (".aie", the lab) and drawing files (".aip", the board):
// the document text inside the cipher envelope, nothing else.
//
// These routines only move a document between a file and a CircuitDocument.
// What surrounds them in the program belongs to their callers: before a lab
// open takes effect the caller clears the lab and returns to the select tool
// (the board: clears the board and resets its tools); after a load it
// analyses the lab (the board: redraws it), sets the manual-zeroing option
// when the outcome asks for it, and empties the undo history and pushes the
// new state only when the result is `done`.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "model/records.h"

namespace ohm {

enum class FileResult { cancelled, done, failed };

struct OpenOutcome {
  FileResult result = FileResult::cancelled;
  bool manual_zeroing_found = false;
};

// The deciphered document text of a file, cut at its first zero byte; a file
// of no bytes is the empty document. Nothing when the file cannot be read or
// is no envelope; a file whose first block does not fit its size is turned
// away before the rest of it is read.
std::optional<std::string> read_document_file(const std::filesystem::path& path);

// Asks for a file name (1 lab, 2 drawing) and writes the document there,
// replacing the file only once the new content is safely on disk. A failed
// write is reported to the user and leaves no partial file. Any other
// document number does nothing and gives `cancelled`.
FileResult save_circuit_file(const CircuitDocument& doc, int document);

// Asks for a file (1 lab, 2 drawing) and loads it with load_circuit_file.
// A cancelled dialog changes nothing.
OpenOutcome open_circuit_file(CircuitDocument& doc, int document);

// Reads the file as document 1 or 2. On `done` `doc` is the file's document
// alone (lists, kind counters, multimeter_index, temp_lamp_present and the
// last wire number all come from the file). An unreadable or undecipherable
// file is reported to the user, a file of a version before 3.7 is
// refused by the reader with its own message; both give `failed` and leave
// `doc` exactly as it was.
OpenOutcome load_circuit_file(const std::filesystem::path& path, CircuitDocument& doc, int document);

}  // namespace ohm
