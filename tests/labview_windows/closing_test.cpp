// Closing each kind of close-up window the way its close box does: the
// window frees itself when the delete its close queued is handled, and
// nothing of it is touched after that (the sanitizer build of these tests
// catches a read of the freed window).
#include <QPointer>
#include <functional>

#include "windows_fixture.h"

namespace ohm::test {
namespace {

class ClosingWindows : public WindowsWorld {
 protected:
  void SetUp() override {
    lab.components.push_back(meter("流表单", "理想电流表1", "A1"));
    lab.components.push_back(meter("压表双", "电压表1", "V1"));
    lab.components.push_back(multimeter());
    lab.multimeter_index = 3;
    lab.components.push_back(resistance_box("电阻箱1", 1234.5));
    WindowsWorld::SetUp();
  }
};

TEST_F(ClosingWindows, EachKindClosedByItsCloseBoxIsFreedAndForgotten) {
  const struct {
    const char* kind;
    std::function<void()> open;
    std::function<QWidget*()> window;
    std::function<int()> open_flag;
  } cases[] = {
      {"dial 1",
       [this] {
         instruments.dial1_meter_name = "理想电流表1";
         open_dial_window(1);
       },
       [] { return dial_window(1); }, [this] { return instruments.dial1_open; }},
      {"dial 2",
       [this] {
         instruments.dial2_meter_name = "电压表1";
         open_dial_window(2);
       },
       [] { return dial_window(2); }, [this] { return instruments.dial2_open; }},
      {"multimeter", [] { open_multimeter_window(); }, [] { return multimeter_window(); },
       [this] { return instruments.multimeter_window_open; }},
      {"resistance box",
       [this] {
         instruments.resistance_box_name = "电阻箱1";
         open_resistance_box_window();
       },
       [] { return resistance_box_window(); }, [this] { return instruments.resistance_box_window_open; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    c.open();
    QPointer<QWidget> window = c.window();
    ASSERT_FALSE(window.isNull());
    ASSERT_EQ(c.open_flag(), 1);
    // Still waiting for the window manager's frame when it goes, as a window
    // closed at once after opening is (nothing frames windows offscreen).
    auto* instrument = dynamic_cast<InstrumentWindow*>(window.data());
    ASSERT_NE(instrument, nullptr);
    instrument->place_when_framed();
    window->close();
    EXPECT_EQ(c.open_flag(), 0);
    EXPECT_EQ(c.window(), nullptr);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
  }
}

}  // namespace
}  // namespace ohm::test
