// The window tests' main: one QApplication for all of them, offscreen unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (CTest's discovery at build time) needs no window system.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The window and the program the tests start read and write the user's configuration folder:
  // here a folder of the tests' own, removed at the end, so that no test sees or changes the
  // user's settings or language file.
  const QTemporaryDir config;
  if (!config.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  // The fonts of the test font packages alone: the font tests give the same answer on a machine
  // with more fonts. The program the tests start inherits it.
  qputenv("FONTCONFIG_FILE", QUIB_TEST_FONTCONFIG);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
