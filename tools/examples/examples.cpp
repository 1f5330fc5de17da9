#include "examples/examples.h"
#include "examples/lab_builder.h"
#include "model/document_text.h"
#include "model/envelope.h"
#include "platform/files.h"

namespace ohm::examples {

namespace {

// A lamp lit by four dry cells through a closed switch.
CircuitDocument lamp_circuit() {
  LabBuilder b;
  // Copies are kept: a reference into the list moves when the list grows.
  const ComponentRecord s = b.add("电源", 120, 400);
  ComponentRecord& k_ = b.add("开关", 160, 110);
  k_.state = 1;
  const ComponentRecord k = k_;
  const ComponentRecord l = b.add("电灯", 480, 90);
  b.wire(s, "∧", k, "∧", {{90, 300}, {130, 210}});
  b.wire(k, "∨", l, "∧", {{400, 160}});
  b.wire(l, "∨", s, "∨", {{660, 290}, {560, 420}});
  b.note(40, 20, "电灯电路：闭合开关，电灯正常发光。\r\n双击开关可断开电路。");
  return b.take();
}

// R2 and R3 in parallel, in series with R1; the ammeter reads the whole
// current, the voltmeter the voltage across R1.
CircuitDocument series_parallel_circuit() {
  LabBuilder b;
  const ComponentRecord s = b.add("电源", 40, 480);
  ComponentRecord& r1_ = b.add("电阻", 440, 460);
  r1_.resistance = 10;
  const ComponentRecord r1 = r1_;
  ComponentRecord& r2_ = b.add("电阻", 300, 70);
  r2_.resistance = 10;
  const ComponentRecord r2 = r2_;
  ComponentRecord& r3_ = b.add("电阻", 300, 190);
  r3_.resistance = 10;
  const ComponentRecord r3 = r3_;
  ComponentRecord& a_ = b.add("流表双", 690, 300);
  a_.state = 1;  // the 0.6 A terminal is wired
  a_.current_rating = 0.6;
  const ComponentRecord a = a_;
  ComponentRecord& v_ = b.add("压表双", 440, 250);
  v_.state = 2;  // the 15 V terminal
  const ComponentRecord v = v_;

  b.wire(s, "∧", r2, "∧", {{20, 350}, {80, 160}, {200, 90}});
  b.wire(r2, "∧", r3, "∧", {{296, 152}});
  b.wire(r2, "∨", r3, "∨", {{453, 152}});
  b.wire(r3, "∨", a, "∧", {{600, 200}, {860, 280}, {870, 520}, {780, 520}});
  b.wire(a, "∨", r1, "∨", {{690, 520}, {600, 530}});
  b.wire(r1, "∧", s, "∨", {{400, 520}});
  b.wire(v, "∧", r1, "∨", {{575, 430}});
  b.wire(v, "∨", r1, "∧", {{455, 430}});
  b.note(20, 10, "串并联电路：R2、R3并联后与R1串联。\r\n电流表测干路电流，电压表测R1两端电压。");
  return b.take();
}

// A Wheatstone bridge slightly out of balance: the galvanometer between the
// two middle nodes shows the difference.
CircuitDocument bridge_circuit() {
  LabBuilder b;
  const ComponentRecord s = b.add("电源", 200, 490);
  const double values[] = {100, 120, 100, 100};
  const PointRecord places[] = {{150, 80}, {450, 80}, {150, 350}, {450, 350}};
  ComponentRecord r[4];
  for (int i = 0; i < 4; ++i) {
    ComponentRecord& c = b.add("电阻", places[i].x, places[i].y);
    c.resistance = values[i];
    r[i] = c;
  }
  ComponentRecord& g_ = b.add("流计单", 290, 130);
  // A real galvanometer: its own resistance keeps the bridge a bridge.
  g_.name = "电流计1";
  g_.resistance = 50;
  g_.current_rating = 0.003;
  const ComponentRecord g = g_;

  b.wire(r[0], "∧", r[2], "∧", {{120, 237}});
  b.wire(r[1], "∨", r[3], "∨", {{630, 237}});
  // Over the galvanometer's label "G1", not through it.
  b.wire(r[0], "∨", r[1], "∧", {{375, 55}});
  b.wire(r[2], "∨", r[3], "∧", {{375, 392}});
  b.wire(g, "∧", r[1], "∧", {{470, 250}, {485, 170}});
  b.wire(g, "∨", r[2], "∨", {{285, 320}});
  b.wire(s, "∧", r[2], "∧", {{140, 470}});
  b.wire(s, "∨", r[3], "∨", {{620, 470}});
  b.note(20, 10, "惠斯通电桥：四臂电阻不平衡，电流计指针偏转。\r\n调节R2使电流计读数为零，电桥即平衡。");
  return b.take();
}

// The multimeter on its x10 ohm range with its probes on a resistor.
CircuitDocument multimeter_resistor() {
  LabBuilder b;
  ComponentRecord& m = b.add("多用表", 90, 70);
  m.state = 5;    // ohm range x10
  m.value = 225;  // the needle at rest on its zero mark (a new one rests off it at random)
  ComponentRecord& r_ = b.add("电阻", 320, 420);
  r_.resistance = 150;
  const ComponentRecord r = r_;
  // The red probe on the right end, the black on the left: the two lean
  // apart, clear of the resistor's label "R1", instead of crossing over it.
  b.probe(1, r, "∨");
  b.probe(2, r, "∧");
  b.note(250, 20, "多用表测电阻：选择开关置于欧姆挡×10，\r\n红、黑表笔分别接触电阻两端。");
  return b.take();
}

// The slider of a rheostat set low in the coil: the lamp glows dimly.
CircuitDocument rheostat_lamp() {
  LabBuilder b;
  const ComponentRecord s = b.add("电源", 60, 470);
  ComponentRecord& sw_ = b.add("开关", 60, 100);
  sw_.state = 1;
  const ComponentRecord sw = sw_;
  ComponentRecord& rh_ = b.add("变阻器", 330, 120);
  rh_.state = 15;  // slider at 15 percent of the coil from its left end
  const ComponentRecord rh = rh_;
  const ComponentRecord lamp = b.add("电灯", 600, 270);

  b.wire(s, "∧", sw, "∧", {{30, 320}});
  b.wire(sw, "∨", rh, "左∧", {{280, 200}});
  b.wire(rh, "右∧", lamp, "∧", {{600, 200}, {580, 330}});
  b.wire(lamp, "∨", s, "∨", {{720, 450}, {500, 500}});
  b.note(20, 10, "变阻器调光：滑片向右移动，接入电路的电阻变大，\r\n电灯变暗；向左移动则变亮。");
  b.arrow(470, 80, -60, 0);
  return b.take();
}

}  // namespace

std::vector<Example> all_examples() {
  return {
      {"lamp.aie", lamp_circuit()},
      {"series_parallel.aie", series_parallel_circuit()},
      {"bridge.aie", bridge_circuit()},
      {"multimeter_resistor.aie", multimeter_resistor()},
      {"rheostat_lamp.aie", rheostat_lamp()},
  };
}

std::string experiment_file_bytes(const CircuitDocument& lab) {
  return envelope_encrypt(serialise_circuit_text(lab, lab_document), file_password);
}

bool write_examples(const std::filesystem::path& folder) {
  bool all = true;
  for (const Example& e : all_examples()) all = write_whole_file(folder / e.file_name, experiment_file_bytes(e.lab)) && all;
  return all;
}

}  // namespace ohm::examples
