// The example experiments that ship in examples/: built here from the
// catalogue's defaults, wired terminal to terminal along smoothed curves as
// the lab editor stores them, and written by the program's own writer.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "model/records.h"

namespace ohm::examples {

struct Example {
  std::string file_name;  // e.g. "lamp.aie"
  CircuitDocument lab;
};

// Every example; measuring the annotations needs a QGuiApplication.
std::vector<Example> all_examples();

// The experiment file's bytes: the document text inside the envelope.
std::string experiment_file_bytes(const CircuitDocument& lab);

// Writes every example into the folder; false when a file could not be
// written.
bool write_examples(const std::filesystem::path& folder);

}  // namespace ohm::examples
