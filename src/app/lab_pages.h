// The main window's annotation and arrow pages and its six colour bars,
// bound to the lab editor's routines: the style, face and size controls,
// the two pairs of drop-down lists, the annotation edit box, the arrow
// page's spinners and previews, and the bars' picks and hover hint.
#pragma once
#include "labedit/lab_annotation_page.h"
#include "labedit/lab_arrow_page.h"
#include "labedit/lab_colouring.h"

namespace ohm {

class MainWindow;

// Connects the controls; called once the form is built.
void bind_lab_pages(MainWindow& window);

// The pages as the lab editor's routines reach them.
const AnnotationPageView& lab_annotation_page();
const ArrowPageView& lab_arrow_page();
const ColourPickView& lab_colour_pick_view();
ArrowSettings lab_arrow_settings();

// Both arrow previews drawn with the current settings and colour over what
// they show.
void draw_lab_arrow_previews();

}  // namespace ohm
