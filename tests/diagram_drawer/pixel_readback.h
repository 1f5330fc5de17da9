// What a drawn diagram shows, read from its pixels alone, and the circuit
// the document holds, worked out here from its wires and junctions. Neither
// side uses the drawer's recorder or the builder's node lists (the build
// only names how each three-terminal element is drawn and where each
// floating circuit hangs), so a diagram that passes is the circuit a reader
// of the picture would wire up.
//
// The picture: each symbol's 34 x 24 box and every text left out, grey
// pixels (the attachment marks) ignored, the remaining dark pixels joined
// through their edges; a pixel with wire on all four sides and none on its
// diagonals is a crossing without a dot, whose two wires stay apart. A
// terminal is the first lead pixel outside its symbol's box.
#pragma once
#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/records.h"
#include "diagram/builder/builder.h"
#include "diagram/drawer/drawing.h"

namespace ohm::test {

struct DrawnTerminal {
  std::string label;  // as drawn: "电阻1∧", "变阻器1◎", ...
  int x = 0, y = 0;
};

struct PixelBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // inclusive
  bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// A drawing onto a real canvas as the window makes it, with what the read
// back needs to know of where things were put (not what they join).
struct DrawnDiagram {
  QImage image;
  std::vector<PixelBox> symbols;
  std::vector<DrawnTerminal> terminals;
  struct Mark {
    int number = 0, x = 0, y = 0;
  };
  std::vector<Mark> marks;
  std::vector<PixelBox> floating_circles;  // circuit k at k - 1
  std::vector<PixelBox> floating_places;   // the rectangle circuit k is drawn in
  std::vector<PixelBox> free_end_areas;    // floating circuits, "&" bundles, the source drawn open
  // Where each drawn element's own terminals are: a lead that ends there
  // touching nothing is an element left open, as its node is.
  std::vector<std::pair<int, int>> element_ends;
};

// A canvas on which elements are drawn for reading back: pictures and text
// left out, the components, marks and intended free ends noted.
class ReadbackDrawing {
 public:
  ReadbackDrawing(int width, int height);
  ~ReadbackDrawing();
  void element(const DrawerContext& context, List<NodeRecord>& attachments, std::string_view label, int x, int y,
               double W, double H, int mark_layout = 0, int lead = 0, std::string_view side = {});
  void line(int x1, int y1, int x2, int y2);
  void ellipse(int left, int top, int right, int bottom);
  DrawnDiagram& notes();
  DrawnDiagram finish();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// Draws the build as the window would in the given source direction; false
// when the frame draws no diagram.
bool draw_for_readback(const DiagramBuild& build, int source, int direction, DrawnDiagram& out);

struct ReadBack {
  std::vector<std::vector<std::string>> nets;   // drawn terminals the pixels join
  std::vector<std::string> problems;            // marks off their wire, terminals on no wire
  std::vector<std::pair<int, int>> loose_ends;  // wire ends touching nothing, outside the intended areas
};

// `floating_attachments` entry k: the terminals circuit k hangs from.
ReadBack read_back(const DrawnDiagram& drawn, const NodeList& floating_attachments);

// The document's own circuit as sets of terminals, in the labels the
// diagram draws: posts merged away, only what the source reaches, the
// three-terminal elements named by how they are wired.
std::vector<std::vector<std::string>> document_circuit(const CircuitDocument& doc, int source,
                                                       const List<ThreeTerminalUsageRecord>& usage);

// Where the two partitions disagree, on terminals both know; terminals of
// the circuit that were never drawn.
std::vector<std::string> compare_partitions(const std::vector<std::vector<std::string>>& drawn,
                                            const std::vector<std::vector<std::string>>& circuit);

struct PixelVerdict {
  bool drawn = false;
  std::vector<std::string> differences;
  std::vector<std::pair<int, int>> loose_ends;
};

// The whole check for one build and direction; `tamper` may change the
// picture before it is read (the tests of the check plant faults with it).
PixelVerdict check_pixels(const CircuitDocument& doc, int source, const DiagramBuild& build, int direction,
                          const std::function<void(DrawnDiagram&)>& tamper = {});

// The pixels around (x, y) as text: '#' wire, '+' grey, '=' masked, '.' white.
std::string pixels_around(const DrawnDiagram& drawn, int x, int y, int reach = 6);

// The picture with the symbol boxes shaded, for a person to look at.
void save_readback_picture(const DrawnDiagram& drawn, const std::string& path);

}  // namespace ohm::test
