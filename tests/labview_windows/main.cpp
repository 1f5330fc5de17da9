// The close-up windows are widgets: they need a QApplication; the offscreen
// platform lets the tests run without a display.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

// The offscreen platform cannot raise a window or pass on a fixed size, and
// says so each time; nothing else is kept from the output.
void drop_platform_notices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  qt_message_output(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qInstallMessageHandler(drop_platform_notices);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
