/*
 * Fills the main window's component page from one lab component, or the board window's three
 * controls from one board symbol, depending on the mode given to fill_settings_panel. The lab path
 * first resets captions, colour and enabled states. It then looks the component up in kind_rows by
 * kind and state, and writes the category, the five value rows and the description from that row.
 * Rows are disabled by the row's word lists, the hidden flag and the component's wiring. The five
 * value rows are addressed by one index k across four parallel arrays: row_boxes, row_captions,
 * row_words and each row's cells. The board path uses no table: it maps a few kinds to display
 * names and prefixes the board's help text for three kinds.
 */
#include "params/settings_panel.h"

#include <climits>
#include <cmath>
#include <optional>

#include "base/number.h"
#include "model/terminal_ids.h"

namespace ohm {

namespace {

// Marks a KindRow that matches every state; find_kind_row tests only state_lo against it, so
// state_hi is never read in that case.
constexpr int any = INT_MIN;

// What a value box shows.
enum class Shown {
  empty,
  zero,            // "0"
  value,           // text of value
  resistance,      // text of resistance
  resistance6,     // text of resistance rounded to 6 decimals
  extra_value,     // text of extra_value
  state,           // text of state
  cells_storage,   // text of the double state − 4
  voltage_rating,  // text of voltage_rating
  current_rating,  // text of current_rating
  polarity,        // "┼" for aux_state 0, "─" otherwise
  lamp_state,      // "断路" 7, "短路" −1, "正常" otherwise
  resistor_state,  // "断路" 1, "短路" −1, "正常" otherwise
  ammeter_resistance,    // "≈0" when ideal, else the text in red
  voltmeter_resistance,  // "∞" when ideal, else the text in red
  diode_colour,    // by value: 0 "红色", 1 "黄色", 2 "蓝色"
  metal,           // by value: 1 to 5
};

// A value row: its new caption (nullptr: the form's caption stays) and what
// its box shows.
struct Cell {
  const char* caption;
  Shown shown;
};

// The value rows in the order of the table's columns.
constexpr const char* row_boxes[] = {"电压编辑框", "电阻值编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"};
// Index k names the same row here as in row_boxes[k], row_words[k] and KindRow::cells[k], so the
// four arrays must stay in step.
constexpr const char* row_captions[] = {"电压标签", "电阻标签", "触点位标签", "额压标签", "额流标签"};

// One kind (and state range). Row sets name the rows by word: category,
// voltage, resistance, contact, rated_voltage, rated_current.
struct KindRow {
  const char* kind;
  // Inclusive range of c.state. A state outside every range listed for its kind finds no row, and
  // fill_lab then stops after its reset pass; for example, a 电源 with state 8 matches none of 0,
  // 1–4 and 5–7.
  int state_lo, state_hi;
  const char* category;
  Cell cells[5];  // voltage, resistance, contact, rated voltage, rated current
  // Space-separated row words (those of row_words, plus "category") whose boxes are disabled for
  // every component of this kind.
  const char* always_disabled;
  // Row words disabled only while is_component_wired reports 1; an empty string skips the wiring
  // query altogether.
  const char* disabled_while_wired;
  const char* hidden;  // nullptr: the kind ignores params_hidden
  const char* description;
};

// An empty cell keeps the default caption restored by the reset pass and clears its box to an
// empty string, unlike a nullopt from shown_text, which leaves the box untouched.
constexpr Cell E{nullptr, Shown::empty};

// Shared text is spliced into several descriptions by adjacent string-literal concatenation; the
// three macros are undefined right after the table so they reach no later code.
#define LAMP_LINES_2_TO_6                                                                                              \
  "  电灯两端电压≤1/4额定电压不亮，＞1/4且≤1/2额定电压灯丝发红，＞1/2且≤3/4额定电压低亮， ＞3/4且≤1.1额定电压明亮，＞1.1且≤1.2额定电压耀眼，＞1.2额定电压损坏。\r\n" \
  "  上述状态只反映电灯发光颜色，不代表发光强度。\r\n"                                                              \
  "  用选择工具双击可把非断路电灯切换成断路电灯(灯丝烧断)，也可把断路电灯切换成正常电灯。\r\n"                      \
  "  用选择工具右击可把非短路电灯切换成短路电灯，也可把短路电灯切换成正常电灯。\r\n"                                \
  " (鼠标右击实验区可快速切换到选择工具)"
#define AMMETER_TAIL                                                                          \
  "\r\n  电流表未连接导线时，可在设置面板中切换电流表类别，也可双击直接切换成通用电流表。\r\n" \
  "  双量程电流表一正接线柱连有导线，另一正接线柱不可再接导线。\r\n"                          \
  "  鼠标右击双量程电流表可显示放大的表盘。"
#define VOLTMETER_TAIL                                                                        \
  "\r\n  电压表未连接导线时，可在设置面板中切换电压表类别，也可双击直接切换成通用电压表。\r\n" \
  "  双量程电压表一正接线柱连有导线，另一正接线柱不可再接导线。\r\n"                          \
  "  鼠标右击双量程电压表可显示放大的表盘。"

// Shared by the three dual-range rows of each meter; those rows copy the five cells one by one
// because a C array member cannot be initialised from another array.
constexpr Cell dual_ammeter[5] = {E, {nullptr, Shown::ammeter_resistance}, E, E, {nullptr, Shown::current_rating}};
constexpr Cell dual_voltmeter[5] = {E, {nullptr, Shown::voltmeter_resistance}, E, {nullptr, Shown::voltage_rating}, E};

// Searched in order, and the first match wins, so a kind's state-specific rows must come before
// its any row. A 流表双 with state 2 takes the second 流表双 row, whose description names 3A, while
// state 0 falls through to the third.
constexpr KindRow kind_rows[] = {
    {"电源", 0, 0, "高能电池",
     {{nullptr, Shown::value}, {nullptr, Shown::resistance}, {"左侧极性(L)：", Shown::polarity}, E, E},
     "rated_voltage rated_current", "category contact", "voltage resistance",
     "  高能电池电压和内阻可在设置面板中随意设置。\r\n"
     "  高能电池未连接导线时，在设置面板中可更改电池正负极方向。\r\n"
     "  高能电池未连接导线时，可在设置面板中切换成干电池组或蓄电池组；双击可直接切换成干电池组。"},
    {"电源", 1, 4, "干电池",
     {{"节数(Ν)：", Shown::state}, {nullptr, Shown::resistance}, {"左侧极性(L)：", Shown::polarity}, E, E},
     "rated_voltage rated_current", "category voltage contact", "resistance",
     "  每节干电池电压为1.5伏，内阻可随意设置。\r\n"
     "  干电池未连接导线时，在设置面板中可设置干电池节数和电池正负极方向。\r\n"
     "  干电池未连接导线时，可在设置面板中切换成蓄电池组或高能电池，其中高能电池电压可以任意设置；双击可直接切换成蓄电池组。"},
    {"电源", 5, 7, "蓄电池",
     {{"节数(Ν)：", Shown::cells_storage}, {nullptr, Shown::resistance}, {"前方电极(F)：", Shown::polarity}, E, E},
     "rated_voltage rated_current", "category voltage contact", "resistance",
     "  每节蓄电池电压为2伏，内阻可随意设置。\r\n"
     "  蓄电池未连接导线时，在设置面板中可设置蓄电池节数和电池正负极方向。\r\n"
     "  蓄电池未连接导线时，可在设置面板中切换成高能电池或干电池组，其中高能电池电压可以任意设置；双击可直接切换成高能电池。"},
    {"开关", any, any, "开关", {E, {nullptr, Shown::zero}, E, E, E},
     "category voltage resistance contact rated_voltage rated_current", "", nullptr,
     "  用选择工具双击可改变开关的开合状态。\r\n (鼠标右击实验区可快速切换到选择工具)"},
    {"双掷", any, any, "双掷开关", {E, {nullptr, Shown::zero}, E, E, E},
     "category voltage resistance contact rated_voltage rated_current", "", nullptr,
     "  用选择工具双击双掷开关左半侧或右半侧可改变其原有的开合状态。\r\n (鼠标右击实验区可快速切换到选择工具)"},
    {"电灯", any, any, "常规电灯",
     {E, {nullptr, Shown::resistance}, {"元件状态(C)：", Shown::lamp_state}, {nullptr, Shown::voltage_rating}, E},
     "voltage rated_current", "", "resistance contact rated_voltage",
     "  软件默认常规电灯随温度变化电阻基本不变。\r\n" LAMP_LINES_2_TO_6},
    {"温变电灯", any, any, "变阻电灯",
     {E, {nullptr, Shown::extra_value}, {"元件状态(C)：", Shown::lamp_state}, {nullptr, Shown::voltage_rating}, E},
     "voltage rated_current", "", "resistance contact rated_voltage",
     "  变阻电灯模拟现实中的白炽灯电阻随温度增加而增大。设置面板中的电阻值为常温下的电阻值，不是升温后的实时电阻值。\r\n" LAMP_LINES_2_TO_6},
    {"电铃", any, any, "内击式直流电铃", {E, {nullptr, Shown::resistance}, E, {nullptr, Shown::voltage_rating}, E},
     "category voltage contact rated_current", "", "resistance rated_voltage",
     "  此电铃不分正负极，通电时电铃内电磁铁吸引金属弹片使弹片末端的小锤敲击铃铛，同时弹片离开电磁铁的电极触点致电磁铁断电失去磁性，于是弹片重新回位又接触电磁铁电极触点使电磁铁再次通电致小锤再次敲击铃铛，周而复始，小锤反复敲击铃铛发出连续铃声。\r\n"
     "  软件默认电铃发声时及不发声时电阻均基本不变。电铃两端电压＜2/3额定电压不发声，≥2/3额定电压时电铃工作发出铃声。"},
    {"电阻", any, any, "教学电阻",
     {E, {nullptr, Shown::resistance}, {"元件状态(C)：", Shown::resistor_state}, E, E},
     "category voltage rated_voltage rated_current", "", "resistance contact",
     "  教学电阻，可在设置面板中设置自定义电阻值及状态。\r\n"
     "  用选择工具双击可把非断路电阻切换成断路电阻，也可把断路电阻切换成正常电阻。\r\n"
     "  用选择工具右击可把非短路电阻切换成短路电阻，也可把短路电阻切换成正常电阻。\r\n"
     " (鼠标右击实验区可快速切换到选择工具)"},
    {"电阻箱", any, any, "电阻箱", {E, {nullptr, Shown::resistance}, E, E, E},
     "category voltage contact rated_voltage rated_current", "", nullptr,
     "  电阻箱可调阻值范围0—9999.9Ω，用选择工具右击电阻箱可显示电阻箱设置窗口，并可操作旋钮。\r\n"
     " (鼠标右击实验区可快速切换到选择工具)"},
    {"变阻器", any, any, "变阻器", {E, {nullptr, Shown::resistance}, {nullptr, Shown::state}, E, E},
     "category voltage contact rated_voltage rated_current", "", "resistance",
     "  当选择工具指针在动触头矩形范围内，用鼠标拖动动触头可改变动触头位置。\r\n"
     "  当选择工具指针在动触头矩形范围内，且鼠标左右键为放松状态时，滚动鼠标滚轮可微调动触头位置。\r\n"
     "  在文件菜单中可设置是否显示变阻器的各端点标识。\r\n"
     " (鼠标右击实验区可快速切换到选择工具)"},
    {"电动机", any, any, "电动机",
     {E, E, E, {nullptr, Shown::voltage_rating}, {"额定功率(W)：", Shown::extra_value}},
     "category voltage resistance contact", "", "rated_voltage rated_current",
     "  电动机内电流方向决定转动方向，从红接线柱流向蓝接线柱顺时针转，从蓝接线柱流向红接线柱反时针转。\r\n"
     "\r\n"
     "  电压等于零不转，＞0且≤1/3额定电压慢转，＞1/3且≤2/3额定电压中速转，＞2/3额定电压高速转。"},
    {"流计单", any, any, "灵敏电流计",
     {E, {nullptr, Shown::ammeter_resistance}, E, E, {nullptr, Shown::current_rating}},
     "category voltage contact rated_voltage", "", "resistance rated_current",
     "  量程值为电流计的额定电流值，量程和内阻可随意设置。\r\n  鼠标右击电流计可显示放大的表盘。"},
    {"流表单", any, any, "通用电流表",
     {E, {nullptr, Shown::ammeter_resistance}, E, E, {nullptr, Shown::current_rating}},
     "voltage contact rated_voltage", "category", "resistance rated_current",
     "  量程值为电流表的额定电流值，通用电流表的量程和内阻可随意设置。\r\n"
     "  电流表未连接导线时，可在设置面板中切换电流表类别，也可双击直接切换成双量程电流表。\r\n"
     "  鼠标右击通用电流表可显示放大的表盘。"},
    {"流表双", 1, 1, "双量程电流表", {dual_ammeter[0], dual_ammeter[1], dual_ammeter[2], dual_ammeter[3], dual_ammeter[4]},
     "voltage contact rated_voltage rated_current", "category", "resistance",
     "  量程值为电流表的额定电流值，当前额定电流为0.6A，内阻可随意设置。" AMMETER_TAIL},
    {"流表双", 2, 2, "双量程电流表", {dual_ammeter[0], dual_ammeter[1], dual_ammeter[2], dual_ammeter[3], dual_ammeter[4]},
     "voltage contact rated_voltage rated_current", "category", "resistance",
     "  量程值为电流表的额定电流值，当前额定电流为3A，内阻可随意设置。" AMMETER_TAIL},
    {"流表双", any, any, "双量程电流表", {dual_ammeter[0], dual_ammeter[1], dual_ammeter[2], dual_ammeter[3], dual_ammeter[4]},
     "voltage contact rated_voltage rated_current", "category", "resistance",
     "  量程值为电流表的额定电流值，最大额定电流为3A，内阻可随意设置。" AMMETER_TAIL},
    {"压表单", any, any, "通用电压表",
     {E, {nullptr, Shown::voltmeter_resistance}, E, {nullptr, Shown::voltage_rating}, E},
     "voltage contact rated_current", "category", "resistance rated_voltage",
     "  量程值为电压表的额定电压值，通用电压表的量程和内阻可随意设置。\r\n"
     "  电压表未连接导线时，可在设置面板中切换电压表类别，也可双击直接切换成双量程电压表。\r\n"
     "  鼠标右击通用电压表可显示放大的表盘。"},
    {"压表双", 1, 1, "双量程电压表",
     {dual_voltmeter[0], dual_voltmeter[1], dual_voltmeter[2], dual_voltmeter[3], dual_voltmeter[4]},
     "voltage contact rated_voltage rated_current", "category", "resistance",
     "  量程值为电压表的额定电压值，当前额定电压为3V，内阻可随意设置。" VOLTMETER_TAIL},
    {"压表双", 2, 2, "双量程电压表",
     {dual_voltmeter[0], dual_voltmeter[1], dual_voltmeter[2], dual_voltmeter[3], dual_voltmeter[4]},
     "voltage contact rated_voltage rated_current", "category", "resistance",
     "  量程值为电压表的额定电压值，当前额定电压为15V，内阻可随意设置。" VOLTMETER_TAIL},
    {"压表双", any, any, "双量程电压表",
     {dual_voltmeter[0], dual_voltmeter[1], dual_voltmeter[2], dual_voltmeter[3], dual_voltmeter[4]},
     "voltage contact rated_voltage rated_current", "category", "resistance",
     "  量程值为电压表的额定电压值，最大额定电压为15V，内阻可随意设置。" VOLTMETER_TAIL},
    {"多用表", any, any, "多用表", {E, E, E, E, E},
     "category voltage resistance contact rated_voltage rated_current", "", nullptr,
     "  电流档内阻约等于0，电压档内阻无穷大，10KΩ档表内电池为9V，1Ω—1KΩ档表内电池为1.5V。\r\n"
     "  右击多用表可显示放大的多用表窗口以操作各旋钮。\r\n"
     "  只允许用表笔去接触元件接线柱或导线端头，不支持用导线去连接表笔。表笔操作：先点击表笔杆再点击目标点。两表笔针尖接触针尖时为表笔短接，否则两表笔为不接触。"},
    {"二极管", any, any, "发光二极管",
     {{"颜色(C)：", Shown::diode_colour}, E, {"左侧极性(L)：", Shown::polarity}, E, E},
     "category resistance rated_voltage rated_current", "contact", nullptr,
     "  软件只模拟发光二极管的单向导通特性和发光特性，导通时电阻约等于零，其他特性均不模拟。\r\n"
     "  发光二极管的长引脚为正极，短引脚为负极。二极管未连接导线时，在设置面板中可更改引脚正负极方向。\r\n"
     "  软件默认只有导线端头或多用表表笔尖与引脚末端相接时才算相连，别的方式均视为不相连。\r\n"
     "  发光二极管颜色可任意设置为以下三种颜色之一：1、红色；2、黄色；3、蓝色。"},
    {"接线柱", any, any, "接线柱", {E, E, E, E, E},
     "category voltage resistance contact rated_voltage rated_current", "", nullptr,
     "  接线柱用于连接导线，为电路中的节点，方便电路分析。"},
    {"电阻测试", any, any, "电阻测试台",
     {{"金属丝：", Shown::metal}, {nullptr, Shown::resistance6}, E, {"长度（cm)：", Shown::voltage_rating},
      {"直径（mm)：", Shown::current_rating}},
     "category resistance contact", "", "resistance",
     "  电阻测试台用于研究金属丝电阻与长度、横截面、金属电阻率等因素的关系，软件默认模拟常温下的测试结果。\r\n"
     "  金属丝材料、长度、直径可在设置面板中设置，长度也可通过移动滑块设置。金属丝可设长度≤82.4历米，金属丝可设直径≤3毫米。"},
    {"电热烧瓶", any, any, "电热烧瓶", {E, {nullptr, Shown::resistance6}, E, E, E},
     "category voltage contact rated_voltage rated_current", "", nullptr,
     "  电热烧瓶用于探究焦耳定律。\r\n"
     "  烧瓶内装50克煤油，默认常温20摄氏度，温度计刻度从0-80摄氏度，电热丝电阻可在设置面板中随意设置。\r\n"
     "  右击电热烧瓶，可显示温度计局部放大图。双击瓶底电阻值标识可弹出电阻值修改窗口。\r\n"
     "  为节约时间，程序不模拟煤油冷却过程，默认当烧瓶电流为零时，煤油即回到常温20摄氏度。"},
};

#undef LAMP_LINES_2_TO_6
#undef AMMETER_TAIL
#undef VOLTMETER_TAIL

// The row words in the order of the panel's boxes; "category" first.
constexpr const char* row_words[] = {"voltage", "resistance", "contact", "rated_voltage", "rated_current"};

// True when word is one of the single-space-separated tokens of rows. Tracing "category voltage
// contact" with "contact": the tokens are "category" and "voltage", then no space remains, so the
// last token runs to the end and matches. An empty rows string returns false at once, and two
// spaces in a row yield an empty token that only an empty word matches.
bool names_row(std::string_view rows, std::string_view word) {
  size_t start = 0;
  while (start < rows.size()) {
    size_t space = rows.find(' ', start);
    if (space == std::string_view::npos) space = rows.size();
    if (rows.substr(start, space - start) == word) return true;
    start = space + 1;
  }
  return false;
}

// Returns the first row whose kind equals c.kind and whose state range holds c.state, or nullptr
// when no row does.
const KindRow* find_kind_row(const ComponentRecord& c) {
  for (const KindRow& row : kind_rows) {
    if (c.kind != row.kind) continue;
    if (row.state_lo != any && (c.state < row.state_lo || c.state > row.state_hi)) continue;
    return &row;
  }
  return nullptr;
}

// A resistance counts as ideal when exceeds does not report its magnitude above zero; the meter
// rows then show a symbol instead of the number.
bool is_ideal(double resistance) { return !exceeds(std::abs(resistance), 0); }

// The text of a box, or nullopt when the box keeps what it shows (a colour
// or metal outside its list).
std::optional<std::string> shown_text(Shown shown, const ComponentRecord& c) {
  // Shown::empty still overwrites the box with an empty string; only the colour and metal cases
  // return nullopt for a value outside their list.
  switch (shown) {
    case Shown::empty: return std::string();
    case Shown::zero: return std::string("0");
    case Shown::value: return number_text(c.value);
    case Shown::resistance: return number_text(c.resistance);
    case Shown::resistance6: return number_text(round_half_away(c.resistance, 6));
    case Shown::extra_value: return number_text(c.extra_value);
    case Shown::state: return int_text(c.state);
    // A storage battery's row covers states 5 to 7, so the cell count shown is state minus 4:
    // state 6 shows "2".
    case Shown::cells_storage: return number_text(static_cast<double>(c.state) - 4);
    case Shown::voltage_rating: return number_text(c.voltage_rating);
    case Shown::current_rating: return number_text(c.current_rating);
    case Shown::polarity: return std::string(c.aux_state == 0 ? "┼" : "─");
    case Shown::lamp_state: return std::string(c.state == 7 ? "断路" : c.state == -1 ? "短路" : "正常");
    case Shown::resistor_state: return std::string(c.state == 1 ? "断路" : c.state == -1 ? "短路" : "正常");
    case Shown::ammeter_resistance: return is_ideal(c.resistance) ? std::string("≈0") : number_text(c.resistance);
    case Shown::voltmeter_resistance: return is_ideal(c.resistance) ? std::string("∞") : number_text(c.resistance);
    case Shown::diode_colour: {
      constexpr const char* colours[] = {"红色", "黄色", "蓝色"};
      // The value is compared with 0, 1 and 2 through near_equal. Any other value leaves the box
      // with whatever it showed before this fill, because the reset pass does not clear value
      // boxes.
      for (int k = 0; k < 3; ++k)
        if (near_equal(c.value, k)) return std::string(colours[k]);
      return std::nullopt;
    }
    case Shown::metal: {
      constexpr const char* metals[] = {"镍铬合金丝", "铜镍合金丝", "铁丝", "铝丝", "铜丝"};
      // Metals are numbered from 1, so value k selects metals[k − 1]: a value of 3 shows the third
      // name.
      for (int k = 1; k <= 5; ++k)
        if (near_equal(c.value, k)) return std::string(metals[k - 1]);
      return std::nullopt;
    }
  }
  // Reached only for a Shown value outside the listed enumerators.
  return std::nullopt;
}

// The kinds whose resistance box may turn red; fill_lab also requires the values not to be hidden
// and the resistance to exceed zero.
bool red_resistance_kind(std::string_view kind) {
  return kind == "电源" || kind == "流计单" || kind == "流表单" || kind == "流表双" || kind == "压表单" ||
         kind == "压表双";
}

// Reads the board's own element list, not the lab. Each view callback is optional, and a missing
// one is skipped.
void fill_board(const BoardPanelView& board, int index) {
  if (!board.elements || !board.elements->valid(index)) return;
  const ComponentRecord& c = (*board.elements)[index];
  // Without a help callback the description is empty for most kinds, and only the prefix for the
  // three kinds below.
  const std::string help = board.help_text ? board.help_text() : std::string();
  // Kinds not mapped below show their own kind text as the category.
  std::string category = c.kind;
  if (c.kind == "双掷")
    category = "双掷开关";
  else if (c.kind == "流计单")
    category = "灵敏电流计";
  else if (c.kind == "流表单" || c.kind == "流表双")
    category = "电流表";
  else if (c.kind == "压表单" || c.kind == "压表双")
    category = "电压表";
  std::string description = help;
  if (c.kind == "开关")
    description = "  用选择工具双击绘图区开关可改变开关的开合状态。\r\n" + help;
  else if (c.kind == "双掷")
    description = "  用选择工具双击绘图区双掷开关的某一侧，可改变被双击一侧的开合状态。\r\n" + help;
  else if (c.kind == "变阻器")
    description = "  如果变阻器非动触头接线柱一端空置，用选择工具双击此变阻器可将空置端切换成隐藏或显示。\r\n" + help;
  // The board's selection is set before the texts, and whether or not set_text exists.
  if (board.select) board.select(index);
  if (board.set_text) {
    board.set_text("类别编辑框", category);
    board.set_text("名称编辑框", c.label);
    board.set_text("手绘元说明标签", description);
  }
}

// Updates the selection index before anything else, so even a kind without a table row becomes the
// selected component.
void fill_lab(const SettingsPanelTarget& target, int index) {
  if (!target.lab || !target.lab->components.valid(index)) return;
  const CircuitDocument& lab = *target.lab;
  const ComponentRecord& c = lab.components[index];
  const SettingsPanelView& panel = target.panel;
  if (target.selected_component) *target.selected_component = index;

  // The reset pass.
  set_panel_text(panel, "名称编辑框", c.label);
  // Restores every default caption because a previous fill may have renamed a row; cells with a
  // null caption rely on the default being back in place.
  for (const PanelCaption& caption : default_row_captions) set_panel_text(panel, caption.stem, caption.text);
  // Colour 0 undoes any red left by a previous fill; the red is applied again near the end only
  // when this component qualifies.
  if (panel.set_text_colour) panel.set_text_colour("电阻值编辑框", 0);
  set_panel_enabled(panel, "名称编辑框", true);
  set_panel_enabled(panel, "类别编辑框", true);
  // Everything is enabled first, so the steps below only ever turn rows off, whatever the previous
  // component left.
  for (const char* box : row_boxes) set_panel_enabled(panel, box, true);

  const KindRow* row = find_kind_row(c);
  // A component with no matching row keeps the reset pass's state: its label, the default
  // captions, every row enabled, and the value boxes still showing the previous texts.
  if (!row) return;

  // A kind with a null hidden list ignores params_hidden entirely, so a switch, for example, never
  // shows "未知" or the question picture.
  const bool hidden = row->hidden && c.params_hidden != 0;
  set_panel_text(panel, "类别编辑框", row->category);
  for (int k = 0; k < 5; ++k) {
    const Cell& cell = row->cells[k];
    if (cell.caption) set_panel_text(panel, row_captions[k], cell.caption);
    // Hidden rows show "未知" in place of their value, but a cell's caption is still written for
    // them.
    const bool unknown = hidden && names_row(row->hidden, row_words[k]);
    const std::optional<std::string> text = unknown ? std::optional<std::string>("未知") : shown_text(cell.shown, c);
    if (text) set_panel_text(panel, row_boxes[k], *text);
  }

  // Enabled states: always off, off while hidden, off while wired.
  const auto disable_rows = [&](std::string_view rows) {
    if (names_row(rows, "category")) set_panel_enabled(panel, "类别编辑框", false);
    for (int k = 0; k < 5; ++k)
      if (names_row(rows, row_words[k])) set_panel_enabled(panel, row_boxes[k], false);
  };
  disable_rows(row->always_disabled);
  // A rule outside the table: a plain lamp's category box is off while the lab's temp_lamp_present
  // is 1.
  if (c.kind == "电灯" && lab.temp_lamp_present == 1) set_panel_enabled(panel, "类别编辑框", false);
  if (hidden) disable_rows(row->hidden);
  // These rows are disabled only when is_component_wired returns exactly 1; the first-character
  // test skips the query for kinds with an empty list.
  if (row->disabled_while_wired[0] != '\0' && is_component_wired(lab.wires, c.name) == 1)
    disable_rows(row->disabled_while_wired);

  // The picture box shows a question mark while values are hidden, and a tick otherwise.
  if (panel.set_picture) panel.set_picture("实物问对框", hidden ? ValueBoxPicture::question : ValueBoxPicture::tick);
  // Only non-hidden components of the red kinds, with a resistance that exceeds zero, get colour
  // 255; every other component keeps the 0 set in the reset pass.
  if (panel.set_text_colour && red_resistance_kind(c.kind) && !hidden && exceeds(c.resistance, 0))
    panel.set_text_colour("电阻值编辑框", 255);
  // The description comes last, from the matched row, and replaces whatever the previous fill
  // wrote.
  set_panel_text(panel, "说明标签", row->description);
}

}  // namespace

// Mode 2 fills the board controls and mode 1 the lab page; any other mode changes nothing.
void fill_settings_panel(const SettingsPanelTarget& target, int mode, int index) {
  if (mode == 2)
    fill_board(target.board, index);
  else if (mode == 1)
    fill_lab(target, index);
}

}  // namespace ohm
