// The dump's redraw, headless: the time of one RenderPage (the page's lines formatted and handed
// to the text area) and of RenderPage with the paint it causes, for views of 16, 64 and 256
// lines on Qt's offscreen platform. Beside the dump's own text area, in the same run, the way
// it was filled before: a read-only QPlainTextEdit given the page's text with setPlainText.
//
//   render_bench [rounds]   (default 400 renders of each kind and size, alternating two pages)
//
// With --floor it is instead the scrolling benchmark's floor: a window that, at each PageDown,
// paints one image of its whole area rendered before (two dump pages, taken in turn) with one
// drawImage and nothing else. bench/scroll_bench.sh runs it beside QUIB under Xvfb.
//
//   render_bench --floor
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/dump/dump_view.h"
#include "app/form/window_font.h"
#include "app/platform/code_page.h"
#include "bench/bench_support.h"
#include "core/page/dump_layout.h"
#include "core/page/shown_bytes.h"
#include "core/page/viewer.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int Width = 983;  // the dump's width in a window 1000 pixels wide
constexpr int LineCounts[] = {16, 64, 256};

// A page of 4096 bytes of varied content at `top`, showing `lines` lines.
quib::TViewerState Page(std::int32_t top, int lines, std::uint32_t seed) {
  quib::TViewerState state;
  state.PageCapacity = quib::DefaultPageCapacity;
  state.PageBuffer = std::make_unique<std::uint8_t[]>(quib::DefaultPageCapacity);
  for (int i = 0; i < quib::DefaultPageCapacity; ++i) {
    seed = seed * 1103515245u + 12345u;
    state.PageBuffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(seed >> 24);
  }
  state.PageLength = quib::DefaultPageCapacity;
  state.FileIsOpen = true;
  state.FileLength = 1 << 30;
  state.TopOffset = top;
  state.ViewSize = lines * quib::BytesPerLine;
  return state;
}

// The text area as it was: a QPlainTextEdit refilled with the whole page's text.
class TOldMemo : public QPlainTextEdit {
 public:
  TOldMemo() {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(quib::DumpTextMargin);
  }
  void Render(const quib::TViewerState& state) {
    const auto lines = quib::DumpPage(quib::ShownBytesOf(state));
    QString text;
    text.reserve(static_cast<qsizetype>(lines->size()) * (quib::PositionsPerLine - 1));
    for (const std::string& line : *lines) {
      text += quib::ToQString(line);
      text += u'\n';
    }
    setPlainText(text);
  }
};

void RenderNew(quib::TDumpView& memo, const quib::TViewerState& state) {
  auto lines = quib::DumpPage(quib::ShownBytesOf(state));
  memo.SetLines(std::move(*lines));
}

// The median time in microseconds of `rounds` runs of `work` (alternating pages 0 and 1).
double MedianMicroseconds(int rounds, const std::function<void(int)>& work) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    work(i % 2);
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void Show(QAbstractScrollArea& area, int lines, int pitch) {
  area.setFont(quib::DefaultWindowFont());
  const int frame = 2 * area.frameWidth();
  area.resize(Width, frame + 2 * quib::DumpTextMargin + lines * pitch);
  area.show();
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

int Run(int rounds) {
  std::printf("Machine: %s; load average %s\n", quib::bench::CpuModel().c_str(),
              quib::bench::LoadAverage().c_str());
  std::printf(
      "Qt platform %s, font %s %d pt, text area %d pixels wide; median of %d renders, "
      "alternating two pages\n\n",
      qPrintable(QGuiApplication::platformName()), qPrintable(quib::DefaultWindowFont().family()),
      quib::DefaultWindowFont().pointSize(), Width, rounds);
  std::printf("%6s  %22s  %22s  %22s\n", "lines", "RenderPage, us", "RenderPage + paint, us",
              "old / new, with paint");
  std::printf("%6s  %10s %11s  %10s %11s\n", "", "new", "old", "new", "old");
  for (const int lines : LineCounts) {
    quib::TDumpView memo;
    memo.setFont(quib::DefaultWindowFont());
    const int pitch = memo.LinePitch(quib::DumpCharacters());
    Show(memo, lines, pitch);
    TOldMemo old;
    Show(old, lines, pitch);
    const quib::TViewerState pages[2] = {Page(0x1000, lines, 1), Page(0x2000, lines, 2)};

    RenderNew(memo, pages[0]);
    old.Render(pages[0]);
    if (memo.LineCount() != lines || old.document()->blockCount() != lines + 1) {
      throw std::runtime_error("the text areas do not show " + std::to_string(lines) + " lines");
    }
    const double newFill = MedianMicroseconds(rounds, [&](int p) { RenderNew(memo, pages[p]); });
    const double oldFill = MedianMicroseconds(rounds, [&](int p) { old.Render(pages[p]); });
    const double newPaint = MedianMicroseconds(rounds, [&](int p) {
      RenderNew(memo, pages[p]);
      memo.viewport()->repaint();
    });
    const double oldPaint = MedianMicroseconds(rounds, [&](int p) {
      old.Render(pages[p]);
      old.viewport()->repaint();
    });
    std::printf("%6d  %10.1f %11.1f  %10.1f %11.1f  %21.2fx\n", lines, newFill, oldFill, newPaint,
                oldPaint, oldPaint / newPaint);
  }
  return 0;
}

// The floor of a scroll step: the least a window can do to show a new page.
class TFloorWindow : public QWidget {
 public:
  TFloorWindow() {
    setWindowTitle(QStringLiteral("scroll floor"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { RenderPages(); }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() != Qt::Key_PageDown) return QWidget::keyPressEvent(event);
    ++step_;
    update();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), pages_[step_ % 2]);
  }

 private:
  // Two dump pages as the dump's own text area paints them, at the window's size and ratio.
  void RenderPages() {
    const qreal ratio = devicePixelRatioF();
    quib::TDumpView dump;
    dump.setFont(quib::DefaultWindowFont());
    dump.setFrameShape(QFrame::NoFrame);
    dump.resize(size());
    // Laid out and painted, never mapped: the benchmark looks for the window it steps.
    dump.setAttribute(Qt::WA_DontShowOnScreen);
    dump.show();
    const int lines =
        quib::ViewSizeFor(height(), dump.LinePitch(quib::DumpCharacters())) / quib::BytesPerLine;
    for (int p = 0; p < 2; ++p) {
      RenderNew(dump,
                Page(0x1000 * (p + 1), std::max(lines, 1), static_cast<std::uint32_t>(p + 1)));
      QImage page(size() * ratio, QImage::Format_RGB32);
      page.setDevicePixelRatio(ratio);
      dump.viewport()->render(&page);
      pages_[p] = page;
    }
  }

  QImage pages_[2];
  int step_ = 0;
};

int RunFloor() {
  TFloorWindow window;
  window.resize(1000, 800);
  window.show();
  return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool floor = argc > 1 && std::string(argv[1]) == "--floor";
  if (!floor && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  if (floor) return RunFloor();
  try {
    const int rounds = argc > 1 ? std::stoi(argv[1]) : 400;
    if (rounds < 1) throw std::invalid_argument("rounds: at least 1");
    return Run(rounds);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "render_bench: %s\n", error.what());
    return 2;
  }
}
