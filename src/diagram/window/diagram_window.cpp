#include "diagram/window/diagram_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <new>

#include "assets/assets.h"
#include "base/call_hook.h"
#include "base/number.h"
#include "diagram/builder/builder.h"
#include "diagram/drawer/canvas_surface.h"
#include "diagram/layout/diagram_layout.h"
#include "labview/windows/canvas_view.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_text.h"

namespace ohm {

namespace {

// The form as designed: position and outer size.
constexpr int design_x = 50, design_y = 50;
constexpr int design_width = 447, design_height = 381;
constexpr int symbol_picture_count = 59;

// Owned by an editor's window, with the buttons of a window of its own. An
// InstrumentWindow for its wait for the window manager's frame: the window is
// kept on the screen by its whole frame, which is known only once framed.
class DiagramWindow : public InstrumentWindow {
 public:
  DiagramWindow() : InstrumentWindow(nullptr) {
    setWindowFlags(owned_window_type | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
  }
  // Set once its destroyed handler has run, however the window went.
  bool gone = false;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    if (!gone) layout_diagram_window(event->size().width() + window_frame_width,
                                     event->size().height() + window_frame_height);
  }
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || gone) return;
    const Qt::WindowStates s = windowState();
    on_diagram_window_state(s & Qt::WindowMinimized ? 2 : (s & Qt::WindowMaximized ? 1 : 0));
  }
  void closeEvent(QCloseEvent* event) override {
    event->accept();
    if (gone) return;
    gone = true;
    on_diagram_window_destroyed();
  }
};

struct Parts {
  QPointer<DiagramWindow> window;
  // The visible part of the canvas, where the form has the canvas itself: a
  // diagram larger than the window is scrolled, never cut.
  QScrollArea* view = nullptr;      // "电路图视区"
  CanvasView* canvas = nullptr;     // "电路图画板", the view's contents
  // The last diagram's size, Wp x (Hp + frame_height_extra), as its layout
  // gave it. The canvas is exactly this size wherever the diagram overflows
  // the view; only a diagram that fits the view gets a canvas of the view's
  // size, so no buffer outgrows the larger of the two.
  QSize diagram_size;
  // What the last build asked of the window: its client size and the
  // breadth of the scroll bars (none when it kept the window's size). Once
  // the window manager has framed the window it is placed again from these,
  // not from the size the estimated frame left it.
  QSize asked_client;
  QSize asked_bars;
  // Set while a build places the window.
  bool placing = false;
  QLabel* direction_label = nullptr;  // "电源方向标签"
  QComboBox* direction = nullptr;     // "电源方向组合框"
  QPushButton* refresh = nullptr;     // "刷新按钮"
  QPushButton* save = nullptr;        // "保存按钮"
  // The window of the editor whose diagram is shown: the window stays on its screen.
  QPointer<QWidget> owner;
};

struct Module {
  std::optional<DiagramWindowContext> context;
  DiagramState state;
  Parts parts;
};

Module& module() {
  static Module m;
  return m;
}

// The window is being or has been destroyed: nothing of it may be touched.
bool window_alive() {
  Parts& w = module().parts;
  return w.window && !w.window->gone;
}

// The frame the program counts while it knows no real one: a title bar of
// 30 pixels, 4 on the other sides (8 x 34 in all).
constexpr QMargins counted_frame(4, 30, 4, 4);

// The window's own frame once the window manager has framed it. Before that
// the owner's, which the same window manager drew, else the counted one; the
// window is placed again once its own frame is known.
QMargins window_frame(DiagramWindow& window, const QWidget* owner) {
  if (const QMargins own = frame_margins(window); !own.isNull()) return own;
  window.place_when_framed();
  if (owner)
    if (const QMargins owners = frame_margins(*owner->window()); !owners.isNull()) return owners;
  return counted_frame;
}

// Where windows may go on the screen of the editor that opened the diagram
// (the primary screen when it is not known), in logical pixels.
QRect screen_area(const QWidget* owner) {
  const QScreen* screen = owner ? owner->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// Gives the window the client its last build asked for, within the frame
// `frame`, as little smaller and moved as keeps it whole on the screen (see
// place_diagram_client). A maximised (or full-screen) window is the window
// manager's to keep there, and a minimised one is left alone.
void place_window(const Parts& w, QMargins frame) {
  DiagramWindow& window = *w.window;
  if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  QRect wanted(window.geometry().topLeft(), w.asked_client);
  if (const QRect area = screen_area(w.owner); area.isValid())
    wanted = place_diagram_client(wanted.topLeft(), w.asked_client, w.asked_bars, frame, area);
  if (wanted != window.geometry()) window.setGeometry(wanted);
}

// The canvas a diagram needs in a view: the diagram's own size where it
// overflows the view in either direction, the view's where it fits in both.
QSize canvas_size_for(QSize diagram, QSize view) {
  return diagram.width() <= view.width() && diagram.height() <= view.height() ? view : diagram;
}

// Gives the canvas the size the view now asks for; false when its buffer
// cannot be allocated, and the canvas is then as it was. A diagram that
// overflows the view keeps its buffer however the window is sized. The
// picture shares the buffer, so it lets go first and the old buffer goes as
// soon as it is copied; a rebuild, which keeps nothing of the old diagram,
// lets go of the old buffer before the new one is made, so two large
// buffers are never held at once.
enum class OldDiagram { kept, dropped };
bool fit_canvas_to_view(Parts& w, OldDiagram old) {
  Canvas& canvas = w.canvas->canvas();
  const QSize wanted = canvas_size_for(w.diagram_size, w.view->size());
  if (QSize(canvas.width(), canvas.height()) == wanted) return true;
  Picture& last = module().state.diagram_picture;
  const bool shown = last.loaded();
  last = Picture{};
  if (old == OldDiagram::dropped) canvas.resize(0, 0);
  const bool fitted = w.canvas->set_canvas_size(wanted.width(), wanted.height());
  if (shown) last.image = canvas.image();
  return fitted;
}

// Why a build draws nothing, told once what the build held is gone.
struct Refusal {
  std::string text, title;
};

// A refusal: the user is told, then the window goes at once. Its object is
// freed later, since a handler of its own may be running. The canvas goes
// before the message: the window closes anyway, and where the memory ran
// out the message box needs some of its own.
int refuse(const Refusal& refusal) {
  Parts& w = module().parts;
  module().state.diagram_picture = Picture{};
  if (window_alive()) w.canvas->set_canvas_size(0, 0);
  show_message(refusal.text, refusal.title, MessageIcon::information);
  if (window_alive()) {
    DiagramWindow* window = w.window;
    window->gone = true;
    window->hide();
    on_diagram_window_destroyed();
    window->deleteLater();
  }
  w = Parts{};
  return 1;
}

// What the drawer reads of one build: the copies it was made from, its
// records and the program-wide diagram state.
struct DrawerInput {
  DrawerContext context;
  List<NodeRecord> attachments;  // the drawer empties an entry once it has marked it
};

// The lab multimeter's selector position, 0 when the lab holds no multimeter.
int multimeter_position(const List<ComponentRecord>& components) {
  for (const ComponentRecord& c : components)
    if (c.kind == "多用表") return c.state;
  return 0;
}

void run_step(Canvas& canvas, CanvasSurface& surface, DrawerInput& drawer, const DiagramStep& step) {
  switch (step.kind) {
    case DiagramStepKind::element:
      draw_diagram_element(surface, drawer.context, drawer.attachments, step.label, to_int_saturating(step.x),
                           to_int_saturating(step.y), step.width, step.height,
                           step.attachment_mark_layout < 0 ? 0 : step.attachment_mark_layout);
      break;
    case DiagramStepKind::pen_width: canvas.pen.width = step.value; break;
    case DiagramStepKind::text_colour: canvas.text_colour = step.value; break;
    case DiagramStepKind::line: canvas.line(step.x1, step.y1, step.x2, step.y2); break;
    case DiagramStepKind::ellipse: canvas.ellipse(step.x1, step.y1, step.x2, step.y2); break;
    case DiagramStepKind::text: canvas.text(step.x1, step.y1, step.label); break;
  }
}

void load_symbol_pictures(List<Picture>& pictures) {
  pictures.clear();
  for (int k = 1; k <= symbol_picture_count; ++k) {
    std::optional<Picture> p = decode_picture(assets::picture_bytes(assets::Set::diagram_symbol, k));
    pictures.push_back(p ? std::move(*p) : Picture{});
  }
}

// The canvas as it is when the window is created: white, a black one-pixel
// pen, a white brush, black text on a transparent background in Arial.
void prepare_canvas(Canvas& canvas) {
  canvas.pen = Pen{};
  canvas.pen.width = 0;
  canvas.brush = Brush{};
  canvas.text_colour = 0;
  canvas.text_transparent = true;
  canvas.font = FontSpec{"Arial", 10};
}

void create_window() {
  Parts& w = module().parts;
  auto* window = new DiagramWindow();
  w.window = window;
  window->setWindowTitle(to_qstring("简化电路图"));
  window->setGeometry(design_x, design_y, design_width - window_frame_width, design_height - window_frame_height);
  window->on_framed = [] {
    Parts& w = module().parts;
    if (window_alive()) place_framed_diagram_window(frame_margins(*w.window));
  };
  w.view = new QScrollArea(window);
  w.view->setObjectName(to_qstring("电路图视区"));
  w.view->setFrameShape(QFrame::NoFrame);
  w.view->setGeometry(4, 4, 432, 304);
  // Where the view is larger than the canvas (a diagram that overflows it
  // the other way), it shows white, as the canvas would. (The view fills
  // its background itself, in the window colour of its palette.)
  QWidget* port = w.view->viewport();
  QPalette white = port->palette();
  white.setColor(QPalette::Window, Qt::white);
  port->setPalette(white);
  w.canvas = new CanvasView(w.view, "电路图画板", 0, 0, 432, 304, 0xFFFFFF);
  w.view->setWidget(w.canvas);
  prepare_canvas(w.canvas->canvas());
  w.direction_label = new QLabel(to_qstring("电源正极指向："), window);
  w.direction_label->setObjectName(to_qstring("电源方向标签"));
  w.direction_label->setGeometry(8, 318, 80, 24);
  w.direction = new QComboBox(window);
  w.direction->setObjectName(to_qstring("电源方向组合框"));
  w.direction->setGeometry(88, 320, 56, 20);
  w.direction->addItem(to_qstring("左侧"));
  w.direction->addItem(to_qstring("右侧"));
  // Only the user's choice rebuilds: setting the item from code stays quiet.
  QObject::connect(w.direction, &QComboBox::activated, window, [](int item) { on_power_direction_selected(item); });
  w.refresh = new QPushButton(to_qstring("刷 新"), window);
  w.refresh->setObjectName(to_qstring("刷新按钮"));
  w.refresh->setGeometry(268, 316, 64, 27);
  QObject::connect(w.refresh, &QPushButton::clicked, window, [] { on_diagram_refresh(); });
  w.save = new QPushButton(to_qstring("保 存"), window);
  w.save->setObjectName(to_qstring("保存按钮"));
  w.save->setGeometry(350, 316, 64, 27);
  QObject::connect(w.save, &QPushButton::clicked, window, [] { on_diagram_save(); });
}

}  // namespace

DiagramState& diagram_state() { return module().state; }

void init_diagram_windows(DiagramWindowContext context) {
  close_diagram_window();
  module().context.reset();
  module().context.emplace(std::move(context));
  module().state = DiagramState{};
}

DiagramWindowContext* diagram_window_context() {
  return module().context ? &*module().context : nullptr;
}

QWidget* diagram_window() { return window_alive() ? module().parts.window.data() : nullptr; }

Canvas* diagram_canvas() { return window_alive() ? &module().parts.canvas->canvas() : nullptr; }

QRect keep_on_screen(QRect client, QMargins frame, QRect area) {
  const QSize outer = client.marginsAdded(frame).size();
  if (outer.width() > area.width()) client.setWidth(std::max(client.width() - (outer.width() - area.width()), 1));
  if (outer.height() > area.height()) client.setHeight(std::max(client.height() - (outer.height() - area.height()), 1));
  const QRect whole = client.marginsAdded(frame);
  int dx = 0, dy = 0;
  if (whole.right() > area.right()) dx = area.right() - whole.right();
  if (whole.left() + dx < area.left()) dx = area.left() - whole.left();
  if (whole.bottom() > area.bottom()) dy = area.bottom() - whole.bottom();
  if (whole.top() + dy < area.top()) dy = area.top() - whole.top();
  return client.translated(dx, dy);
}

QRect place_diagram_client(QPoint at, QSize client, QSize bars, QMargins frame, QRect area) {
  QRect placed = keep_on_screen(QRect(at, client), frame, area);
  const bool narrower = placed.width() < client.width(), lower = placed.height() < client.height();
  if (narrower != lower && !bars.isEmpty())
    placed = keep_on_screen(QRect(at, client + (narrower ? QSize(0, bars.height()) : QSize(bars.width(), 0))), frame,
                            area);
  return placed;
}

void place_framed_diagram_window(QMargins frame) {
  Parts& w = module().parts;
  if (window_alive() && w.asked_client.isValid()) place_window(w, frame);
}

void close_diagram_window() {
  if (window_alive()) module().parts.window->close();
  module().parts = Parts{};
}

DiagramBuildAnswer build_diagram_answer(const CircuitDocument& document, int source) {
  DiagramBuild b = build_diagram(document, source);
  DiagramBuildAnswer a;
  a.refused = b.result == diagram_refused;
  a.refusal_text = std::move(b.refusal_text);
  a.refusal_title = std::move(b.refusal_title);
  a.component_copies = std::move(b.component_copies);
  a.final_nodes = std::move(b.final_nodes);
  a.pseudo_components = std::move(b.pseudo_components);
  a.numbered_floating_circuits = std::move(b.numbered_floating_circuits);
  a.floating_attachments = std::move(b.floating_attachments);
  a.three_terminal_usage = std::move(b.three_terminal_usage);
  return a;
}

void open_simplified_diagram(int source) {
  DiagramState& s = diagram_state();
  s.diagram_source = source;
  if (window_alive()) {
    QWidget* window = module().parts.window;
    if (window->windowState() & Qt::WindowMinimized)
      window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    // A window that shows no diagram is only brought to the front.
    if (s.diagram_shown == 1) build_simplified_diagram(s.diagram_source);
    return;
  }
  create_window();
  init_diagram_window();
}

namespace {

// Builds, lays out and draws the diagram into the open window; what to tell
// the user when it draws nothing. The build's and the layout's records live
// only as long as this call.
std::optional<Refusal> build_and_draw(Module& m, int source) {
  DiagramState& s = m.state;
  const DiagramWindowContext& c = *m.context;
  static const CircuitDocument no_document;
  const CircuitDocument& document = source == 1 ? c.lab : source == 2 ? c.board : no_document;
  call_hook(c.stage_begins, DiagramStage::build);
  DiagramBuildAnswer answer = c.build ? c.build(document, source) : build_diagram_answer(document, source);
  if (answer.refused) return Refusal{std::move(answer.refusal_text), std::move(answer.refusal_title)};

  s.three_terminal_usage = answer.three_terminal_usage;
  call_hook(c.stage_begins, DiagramStage::layout);
  const DiagramLayout layout = layout_diagram({.final_nodes = answer.final_nodes,
                                               .pseudo_components = answer.pseudo_components,
                                               .numbered_floating_circuits = answer.numbered_floating_circuits,
                                               .source_direction = s.source_direction,
                                               .cell_width = s.diagram_cell_width,
                                               .cell_height = s.diagram_cell_height,
                                               .frame_height_extra = c.frame_height_extra});
  if (layout.kind == DiagramCase::too_large) return Refusal{refusal_too_complex_text, refusal_too_complex_title};

  Parts& w = m.parts;
  Canvas& canvas = w.canvas->canvas();
  // The last picture shares the canvas's pixels; let go of it before the
  // canvas is cleared, or the clearing would first copy the whole canvas.
  s.diagram_picture = Picture{};
  w.owner = c.owner ? c.owner(source) : nullptr;
  {
    // The canvas is sized once the window stands, not for each size it
    // passes through on the way.
    const QScopedValueRollback placing(w.placing, true);
    if (layout.resize) {
      w.diagram_size = QSize(layout.canvas_width, layout.canvas_height);
      w.asked_client = QSize(layout.window_width - window_frame_width, layout.window_height - window_frame_height);
      w.asked_bars = QSize(w.view->verticalScrollBar()->sizeHint().width(),
                           w.view->horizontalScrollBar()->sizeHint().height());
    } else {
      w.asked_client = w.window->size();
      w.asked_bars = QSize();
    }
    place_window(w, window_frame(*w.window, w.owner));
    layout_diagram_window(w.window->width() + window_frame_width, w.window->height() + window_frame_height);
  }
  // A canvas of a new size is white already; one the memory cannot hold is
  // refused.
  const QSize before(canvas.width(), canvas.height());
  if (!fit_canvas_to_view(w, OldDiagram::dropped)) return Refusal{refusal_too_complex_text, refusal_too_complex_title};
  if (QSize(canvas.width(), canvas.height()) == before) canvas.clear();
  DrawerInput drawer{.context = {.components = &answer.component_copies,
                                 .pseudo_components = &answer.pseudo_components,
                                 .three_terminal_usage = &s.three_terminal_usage,
                                 .source_direction = s.source_direction,
                                 .diagram_source = source,
                                 .multimeter_position = source == 1 ? multimeter_position(c.lab.components) : 0},
                     .attachments = answer.floating_attachments};
  // One index of the lists for every element the layout places: each
  // floating circuit is an element of its own.
  const DrawerLookup lookup(drawer.context, &drawer.attachments);
  drawer.context.lookup = &lookup;
  call_hook(c.stage_begins, DiagramStage::drawing);
  CanvasSurface surface(canvas, s.diagram_symbol_pictures.items);
  for (const DiagramStep& step : layout.steps) run_step(canvas, surface, drawer, step);
  w.canvas->update();

  // Shared, not copied: nothing draws on the canvas again before the next
  // build, which lets go of it first. Only ever drawn opaque, so it needs
  // no runs of non-white pixels.
  s.diagram_picture.image = canvas.image();
  // Every diagram is first seen from its top-left corner.
  w.view->horizontalScrollBar()->setValue(0);
  w.view->verticalScrollBar()->setValue(0);
  if (w.owner) set_window_owner(*w.window, w.owner);
  w.window->show();
  return std::nullopt;
}

}  // namespace

int build_simplified_diagram(int source) {
  Module& m = module();
  if (!m.context || !window_alive()) return 1;
  std::optional<Refusal> refusal;
  try {
    refusal = build_and_draw(m, source);
  } catch (const std::bad_alloc&) {
    // A diagram the memory cannot hold is beyond the drawing like one too
    // large: by now the build's and the layout's records are gone, and the
    // refusal lets go of the canvas before its message.
    refusal = Refusal{refusal_too_complex_text, refusal_too_complex_title};
  }
  return refusal ? refuse(*refusal) : 0;
}

void init_diagram_window() {
  DiagramState& s = diagram_state();
  s.source_direction = 0;
  load_symbol_pictures(s.diagram_symbol_pictures);
  s.diagram_cell_width = 96;
  s.diagram_cell_height = 56;
  module().parts.direction->setCurrentIndex(s.source_direction);
  s.diagram_shown = build_simplified_diagram(s.diagram_source) == 0 ? 1 : 0;
  if (s.diagram_shown == 0) return;  // the window is gone
  if (s.diagram_source == 1) module().parts.window->setWindowTitle(to_qstring("实物图生成简化电路图"));
  if (s.diagram_source == 2) module().parts.window->setWindowTitle(to_qstring("手绘图生成简化电路图"));
}

void on_diagram_window_destroyed() {
  DiagramState& s = diagram_state();
  s.diagram_shown = 0;
  s.diagram_picture = Picture{};
  s.three_terminal_usage.clear();
  s.diagram_symbol_pictures.clear();
  s.diagram_window_minimised = 0;
  if (!module().context) return;
  const DiagramWindowContext& c = *module().context;
  // The board's canvas only while its window is still open.
  if (s.diagram_source == 2 && c.focus_board_canvas && c.focus_board_canvas()) return;
  if (c.focus_lab_canvas) c.focus_lab_canvas();
}

void layout_diagram_window(int width, int height) {
  Parts& w = module().parts;
  // Size events can arrive while the form is still being made.
  if (!window_alive() || !w.view || !w.canvas || !w.refresh || !w.save) return;
  // The form's canvas area is a view onto the canvas, which holds the whole
  // diagram: what the view cannot show is scrolled to.
  const QSize view(std::max(width - 15, 1), std::max(height - 77, 1));
  w.view->setGeometry(4, 4, view.width(), view.height());
  if (!w.placing) fit_canvas_to_view(w, OldDiagram::kept);
  w.refresh->move(width - 179, height - 65);
  w.save->move(width - 97, height - 65);
  w.direction_label->move(w.direction_label->x(), height - 63);
  w.direction->move(w.direction->x(), height - 61);
}

void on_diagram_window_state(int state) {
  DiagramState& s = diagram_state();
  // The canvas keeps its image while minimised, so a restore shows the last
  // diagram as it was without a background picture.
  if (s.diagram_window_minimised == 1 && state == 0)
    s.diagram_window_minimised = 0;
  else if (state == 2)
    s.diagram_window_minimised = 1;
}

void on_power_direction_selected(int item) {
  DiagramState& s = diagram_state();
  if (item == 0 || item == 1) s.source_direction = item;
  s.diagram_shown = build_simplified_diagram(s.diagram_source) == 0 ? 1 : 0;
}

void on_diagram_refresh() {
  DiagramState& s = diagram_state();
  s.diagram_shown = build_simplified_diagram(s.diagram_source) == 0 ? 1 : 0;
}

void on_diagram_save() {
  Module& m = module();
  if (!window_alive() || !m.context || !m.context->save_canvas_picture) return;
  m.context->save_canvas_picture(m.parts.canvas->canvas());
}

}  // namespace ohm
