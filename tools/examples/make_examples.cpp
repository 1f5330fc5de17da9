// Writes the example experiments into the folder named on the command line.
#include <QGuiApplication>
#include <cstdio>

#include "examples/examples.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ohm_make_examples <folder>\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return ohm::examples::write_examples(argv[1]) ? 0 : 1;
}
