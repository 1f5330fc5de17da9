// The drawings of the layouts that are code rather than table rows, with
// the members, sides and sizes that show each of them whole: the reference
// sheets and the pixel read back draw the same ones.
#pragma once
#include <string>
#include <tuple>
#include <vector>

#include "drawer_fixtures.h"

namespace ohm::test {

inline void plain_world(DrawerWorld& w, int resistors, int rheostats) {
  for (int k = 1; k <= resistors; ++k) w.component("电阻" + std::to_string(k), std::string("R") + std::to_string(k));
  for (int k = 1; k <= rheostats; ++k) {
    w.component("变阻器" + std::to_string(k), std::string("P") + std::to_string(k));
    w.uses("变阻器" + std::to_string(k), 0);
  }
}

struct KindDrawing {
  std::string symbol;
  std::vector<std::string> members;
  std::vector<std::string> sides;
  double width, height;
  // (label mark, slider_lead_down, side, source direction)
  std::vector<std::tuple<std::string, int, std::string, int>> drawings;
};

inline const std::vector<KindDrawing>& coded_kind_drawings() {
  static const std::vector<KindDrawing> kinds = {
      {"*", {"开关1∨", "电源1∧", "开关2∧"}, {}, 3, 1, {{"∧", 0, "", 0}, {"∨", 0, "", 1}}},
      {"≡",
       {"变阻器1○", "变阻器2●", "变阻器3○"},
       {},
       3.5,
       3.25,
       {{"○", 0, "左", 0}, {"○", 0, "右", 0}, {"○", 1, "左", 0}, {"○", 1, "右", 0}}},
      {"\\", {"变阻器1○", "变阻器2○"}, {"左"}, 2.5, 2.25, {{"∧", 0, "", 0}, {"∨", 0, "", 0}}},
      {"/", {"变阻器1○", "变阻器2○"}, {"左"}, 2.75, 2.375, {{"∧", 0, "", 0}, {"∨", 0, "", 0}}},
      {"∴", {"变阻器1○", "变阻器2○"}, {"左"}, 2.5, 2.25, {{"∧", 0, "", 0}}},
      {"∵", {"变阻器1○", "变阻器2○"}, {"左"}, 2.75, 2.375, {{"∧", 0, "", 0}}},
      {"$", {"变阻器1○", "电阻1∧"}, {"左"}, 2.75, 2, {{"∧", 0, "", 0}, {"∨", 0, "", 0}}},
      {"!", {"变阻器1◎", "电阻1∧"}, {"左"}, 2, 2.25, {{"∧", 0, "", 0}, {"∨", 0, "", 0}}},
      {"^", {"变阻器1◎", "电阻1∧", "电阻2∧"}, {"左"}, 2.5, 2.125, {{"∧", 0, "", 0}}},
      {"~", {"变阻器1○", "电阻1∧", "电阻2∧"}, {"左"}, 2.25, 2, {{"∧", 0, "", 0}}},
      {"-", {"电阻1∧", "电阻2∧", "电阻3∨"}, {}, 3, 1, {{"∧", 0, "", 0}, {"∨", 0, "", 0}}},
      {"|", {"电阻1∧", "电阻2∧", "电阻3∨"}, {}, 1.5, 3, {{"∧", 0, "", 0}, {"∨", 0, "", 0}}},
      {"#", {"电阻1∧", "电阻2∧", "电阻3∧", "电阻4∧", "电阻5∧"}, {}, 4, 3, {{"∧", 0, "", 0}, {"∨", 0, "", 0}}},
      {"@", {"电阻1∧"}, {}, 1.25, 1.125, {{"∧", 0, "", 0}}},
      {"&", {"电阻1∧", "电阻2∧"}, {}, 1.25, 2, {{"∧", 0, "", 0}}},
  };
  return kinds;
}

// A world with every component the coded drawings use, and the kind's
// record; answers the record's name.
inline std::string coded_kind_world(DrawerWorld& w, const KindDrawing& k) {
  plain_world(w, 5, 3);
  w.component("电源1", "电源");
  w.component("开关1", "S1", 1);
  w.component("开关2", "S2", 0);
  if (k.symbol != "*") return w.group(k.symbol, k.members, k.width, k.height, k.sides);
  w.pseudo.push_back(PseudoComponentRecord{"拟电源1", "*", {}, {}, 0, k.width, k.height});
  for (auto& m : k.members) w.pseudo[1].members.push_back(m);
  return "拟电源1";
}

}  // namespace ohm::test
