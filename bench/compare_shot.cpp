// The compare's picture for the README: two small programs' bytes side by side, offscreen,
// after F7, saved as a PNG. Run it with the tests' fonts so that the picture is the same on
// every machine:
//
//   FONTCONFIG_FILE=build/tests/app/fonts.conf QT_QPA_PLATFORM=offscreen
//     build/bench/compare_shot docs/compare.png   (one command line)
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/dialogs/qt_dialogs.h"
#include "app/form/compare_form.h"
#include "app/form/window_set.h"
#include "bench/bench_support.h"

namespace {

int Shoot(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: compare_shot OUT.png\n");
    return 2;
  }
  QApplication application(argc, argv);
  quib::bench::TScratchDir dir(std::filesystem::temp_directory_path(), "compare-shot");
  // A header and a table of words, then a patched copy: a jump made unconditional, a
  // number and a word changed, and four bytes more at the end.
  std::string original =
      "\x7F"
      "ELF\x02\x01\x01" +
      std::string(9, '\0');
  for (int i = 0; original.size() < 0x300; ++i) {
    original += "entry " + std::to_string(i) + ": value " + std::to_string(i * 37) + ";";
    original.push_back(static_cast<char>(i));
  }
  std::string patched = original;
  patched[0x74] = static_cast<char>(0xEB);
  patched.replace(0x122, 3, "999");
  patched.replace(0x1A0, 5, "VALUE");
  patched += "\x90\x90\x90\xC3";
  const std::string a = dir.File("original.bin");
  const std::string b = dir.File("patched.bin");
  quib::bench::WriteInChunks(a, static_cast<std::int64_t>(original.size()),
                             [&](std::vector<std::uint8_t>& chunk) {
                               std::copy(original.begin(), original.end(), chunk.begin());
                             });
  quib::bench::WriteInChunks(b, static_cast<std::int64_t>(patched.size()),
                             [&](std::vector<std::uint8_t>& chunk) {
                               std::copy(patched.begin(), patched.end(), chunk.begin());
                             });
  quib::TQtDialogs dialogs;
  quib::TFormOptions options;
  options.LanguageFile = dir.File("absent/QUIB.LNG");
  quib::TWindowSet windows(dialogs, options);
  quib::TCompareForm& compare = windows.OpenCompare(a, b);
  compare.resize(1680, 520);
  int status = 1;
  QTimer::singleShot(200, &compare, [&] {
    compare.Step(true);
    compare.Step(true);
    QApplication::processEvents();
    status = compare.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    QApplication::exit(status);
  });
  QApplication::exec();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Shoot(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "compare_shot: %s\n", error.what());
    return 1;
  }
}
