// Writes the fuzzer's seed corpus with the program's own writer: the sample
// lab and board as texts and as files, and texts in the older forms the
// reader still accepts. Usage: make_seeds <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../app/document_fixtures.h"
#include "app/document_text.h"
#include "app/envelope.h"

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
  return 0;
}
