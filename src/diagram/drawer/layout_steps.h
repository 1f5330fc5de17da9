// The step vocabulary every layout is written in: the frame values of one
// call, member placement, lines and dot runs. The coded layouts and the table
// interpreter both draw through these, so a step means the same everywhere.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "diagram/drawer/drawing.h"

namespace ohm {

struct LayoutCall {
  DiagramSurface& surface;
  const DrawerContext& context;
  List<NodeRecord>& attachments;
  std::string_view label;
  std::string orientation;  // the label's last two bytes
  int x = 0;
  int y = 0;
  double W = 0;
  double H = 0;
  int attachment_mark_layout = 0;
  int slider_lead_down = 0;
  std::string_view side;
  // The record's own values, copied.
  std::string topology;
  List<std::string> members;
  List<std::string> sides;
  double wU = 1;
  double hU = 1;
  // Frame values, in the order they are computed.
  double W2 = 0, W8 = 0, H2 = 0, uW = 0, uW4 = 0, uW2 = 0, uH = 0, uH16 = 0, uH8 = 0, uH4 = 0;
};

void compute_frame(LayoutCall& call);

// Truncation toward zero, where a written sum is used.
int pixel(double value);

// Draws a member into (X, Y, w, h), passing the call's lists and mark layout
// on; slider_lead_down and side only as given.
void place_member(LayoutCall& call, std::string_view member, double X, double Y, double w, double h,
                  int slider_lead_down = 0, std::string_view side = {});
void hline(LayoutCall& call, double x1, double x2, double y);
void vline(LayoutCall& call, double x, double y1, double y2);
// One run of dots: pen width 5, the dots, pen width 0.
void dots(LayoutCall& call, std::initializer_list<std::pair<double, double>> points);

double member_width(const LayoutCall& call, int k);   // Wk
double member_height(const LayoutCall& call, int k);  // Hk

bool is_up(const LayoutCall& call);    // orientation "∧"
bool is_down(const LayoutCall& call);  // orientation "∨"

// The coded layouts.
void layout_pseudo_source(LayoutCall& call);  // *
void layout_series(LayoutCall& call);         // -
void layout_parallel(LayoutCall& call);       // |
void layout_bundle(LayoutCall& call);         // &
void layout_group(LayoutCall& call);          // ≡ \ / ∴ ∵

}  // namespace ohm
