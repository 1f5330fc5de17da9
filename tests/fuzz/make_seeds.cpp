// Writes the fuzzers' seed corpus with the program's own writer: the sample
// lab and board as texts and as files, texts in the older forms the reader
// still accepts, the documents that once broke what follows the reader, and
// a few random circuits. Usage: make_seeds <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../model/document_fixtures.h"
#include "model/document_text.h"
#include "model/envelope.h"
#include "known_inputs.h"

int main(int argc, char** argv) {
  using namespace ohm;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  auto put = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  };
  const std::string lab = serialise_circuit_text(fixtures::sample_lab(), lab_document);
  const std::string board = serialise_circuit_text(fixtures::sample_board(), board_document);
  put("lab.txt", lab);
  put("board.txt", board);
  put("lab.aie", envelope_encrypt(lab, file_password));
  put("board.aip", envelope_encrypt(board, file_password));
  put("old.txt",
      "电阻1■双流表■0■0■1■2■0■5■0■0■0■假■0■0■0■0■‖"
      "电阻2■单压表■0■0■1■2■0■5■0■0■0■真■0■0■0■0■R2■14■‖"
      "电阻1∧◎◎1|2┇3|4┇◎0◎‖");
  put("refused.txt", "电阻1■电阻■0■0■1■2■0■5■0■0■0■假■0■0■0■‖");
  for (const auto& known : fuzz::known_inputs()) put(known.name, known.text);
  // Random circuits: the marker byte, a seed, and pairs of damage.
  for (int seed = 1; seed <= 8; ++seed) {
    std::string random = "\xFF";
    random += static_cast<char>(seed);
    random += std::string(3, '\0');
    if (seed > 4) random += std::string("\x01\x06\x0C\x02\x00\x0B", 6);
    put(("random-" + std::to_string(seed) + ".bin").c_str(), random);
  }
  return 0;
}
