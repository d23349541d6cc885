// The dump's lines against the room the text area really draws them in, for several fonts, and
// the scroll bar's repaint after a resize.
#include <QCursor>
#include <QFontDatabase>
#include <QRawFont>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <vector>

#include "app/dump/dump_glyphs.h"
#include "app/dump/dump_view.h"
#include "app/dump/scroll_bar.h"
#include "app/form/settings.h"
#include "app/form/start_up.h"
#include "app/form/window_font.h"
#include "app/platform/code_page.h"
#include "core/page/dump_layout.h"
#include "core/text/conversions.h"
#include "tests/app/form_fixture.h"
#include "tests/app/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace quib::test {
namespace {

// The top of each dump line in the viewport, as the text area lays them out, and behind them
// the top of the empty block after the last line break: line i is tops[i + 1] - tops[i] high.
std::vector<int> LineTops(const TDumpView& memo, int lines) {
  std::vector<int> tops;
  for (int i = 0; i <= lines && i <= memo.LineCount(); ++i) {
    tops.push_back(memo.CaretRect(i, 0).top());
  }
  return tops;
}

// True when the font itself has every character a dump line can show. Qt draws a missing one
// in another font, which can make its line taller than the others.
bool DrawsEveryDumpCharacter(const QFont& font) {
  std::array<std::uint8_t, 256> bytes{};
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
  const QString shown =
      QStringLiteral("0123456789ABCDEF ") +
      ToQString(BytesToText(bytes.data(), static_cast<std::int32_t>(bytes.size())));
  const QRawFont raw = QRawFont::fromFont(font);
  for (const QChar c : shown) {
    if (!raw.supportsCharacter(c)) return false;
  }
  return true;
}

// A character the default font lacks would make some dump lines taller than the others, and
// the view would leave room for a line empty wherever none of them is on screen.
TEST(DefaultFontTest, DrawsEveryDumpCharacterItself) {
  EXPECT_TRUE(DrawsEveryDumpCharacter(DefaultWindowFont()))
      << QRawFont::fromFont(DefaultWindowFont()).familyName().toStdString();
}

// The pitch taken from a font's metrics is the pitch the plain-text layout gives, for every
// family at hand and a range of sizes, whether the font draws every character itself or not.
TEST(LinePitchTest, MetricsGiveWhatTheLayoutMeasures) {
  TDumpView view;
  for (const QString& family : QFontDatabase::families()) {
    for (int points = 5; points <= 40; points += 1) {
      const QFont font(family, points);
      view.setFont(font);
      EXPECT_EQ(view.LinePitch(DumpCharacters()),
                TGlyphTextArea::MeasuredLinePitch(font, DumpCharacters()))
          << family.toStdString() << " " << points;
    }
  }
}

// The glyph table taken from the font alone is the one the text layout gives: the same glyphs,
// advances and ascent, for every family at hand and a range of sizes.
TEST(DumpGlyphsTest, TheFontAloneGivesWhatTheLayoutGives) {
  int fromFontAlone = 0;
  for (const QString& family : QFontDatabase::families()) {
    for (int points = 5; points <= 40; points += 1) {
      const QFont font(family, points);
      const TDumpGlyphs quick(font);
      const TDumpGlyphs laid(font, TDumpGlyphs::TShaping::Layout);
      SCOPED_TRACE(family.toStdString() + " " + std::to_string(points));
      ASSERT_EQ(quick.Fonts().size(), laid.Fonts().size());
      fromFontAlone += quick.Fonts().size() == 1 ? 1 : 0;
      EXPECT_DOUBLE_EQ(quick.Ascent(), laid.Ascent());
      EXPECT_DOUBLE_EQ(quick.MaxAdvance(), laid.MaxAdvance());
      for (int byte = 0; byte < 256; ++byte) {
        const auto& a = quick.Of(static_cast<std::uint8_t>(byte));
        const auto& b = laid.Of(static_cast<std::uint8_t>(byte));
        EXPECT_EQ(a.Index, b.Index) << byte;
        EXPECT_EQ(a.Font, b.Font) << byte;
        EXPECT_DOUBLE_EQ(a.Advance, b.Advance) << byte;
      }
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(fromFontAlone, 0);  // fonts that draw every character themselves are among them
}

// The fonts the tests run over are the test font packages', among them the families whose
// kerning against a blank, fallback glyphs and small sizes once made the tables or the paint
// disagree.
TEST(TestFontsTest, AreThePackagesOwn) {
  const QStringList families = QFontDatabase::families();
  for (const char* family :
       {"Nimbus Roman", "Nimbus Mono PS", "Cantarell", "Arimo", "Tinos", "Cousine",
        "Noto Sans Mono", "DejaVu Sans Mono", "Liberation Mono", "Terminus"}) {
    EXPECT_TRUE(families.contains(QString::fromLatin1(family))) << family;
  }
  // Noto's other scripts are left out.
  EXPECT_FALSE(families.contains(QStringLiteral("Noto Sans Arabic")));
}

// The five bytes Windows-1252 leaves undefined are drawn as a control byte is, in every font and
// both ways of shaping; their characters in the line's text stay their own.
TEST(DumpGlyphsTest, UndefinedBytesLookLikeAControlByte) {
  constexpr std::array<std::uint8_t, 5> Undefined = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
  for (const QString& family : QFontDatabase::families()) {
    for (const int points : {7, 12}) {
      for (const auto shaping : {TDumpGlyphs::TShaping::FontOnly, TDumpGlyphs::TShaping::Layout}) {
        const TDumpGlyphs glyphs(QFont(family, points), shaping);
        const auto& control = glyphs.Of(ReplacementChar);
        for (const std::uint8_t byte : Undefined) {
          SCOPED_TRACE(family.toStdString() + " " + std::to_string(points) + " " +
                       std::to_string(byte));
          EXPECT_EQ(glyphs.Of(byte).Index, control.Index);
          EXPECT_EQ(glyphs.Of(byte).Font, control.Font);
          EXPECT_DOUBLE_EQ(glyphs.Of(byte).Advance, control.Advance);
        }
      }
    }
  }
  for (const std::uint8_t byte : Undefined) {
    EXPECT_NE(CodePageChar(byte), CodePageChar(ReplacementChar)) << int{byte};
    EXPECT_EQ(CodePageByte(CodePageChar(byte).unicode()), byte);
  }
  // On screen: the character field of a line of them is the field of a line of control bytes.
  const auto field = [](std::uint8_t byte) {
    TDumpView view;
    view.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 12));
    view.resize(900, 80);
    const std::array<std::uint8_t, 16> bytes = {byte, byte, byte, byte, byte};
    view.SetLines({FormatDumpLine(0, bytes.data(), 16)});
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    view.viewport()->render(&image);
    const int left = qFloor(view.ColumnX(0, 59));
    return image.copy(left, 0, qCeil(view.ColumnX(0, 64)) - left, image.height());
  };
  const QImage control = field(ReplacementChar);
  for (const std::uint8_t byte : Undefined) EXPECT_TRUE(field(byte) == control) << int{byte};
  EXPECT_FALSE(field(0x80) == control);  // the euro sign is no control byte
}

// The first window is as wide as the dump's widest line in the window's font, as the dump lays
// it out (whole pixels a character), or as wide as the screen: for every family at 8 to 20
// points. The measure itself holds every line of every byte value.
TEST(StartSizeTest, TheFirstWindowShowsTheWholeDumpLine) {
  TempDir dir;
  TScriptedDialogs dialogs;
  const std::string settings = dir.File("quib.conf");
  for (const QString& family : QFontDatabase::families()) {
    for (int points = 8; points <= 20; ++points) {
      SCOPED_TRACE(family.toStdString() + " " + std::to_string(points));
      TRemembered remembered;
      remembered.Font = QFont(family, points).toString();
      std::filesystem::remove(settings);
      TSettingsFile(QString::fromStdString(settings)).Write(remembered);
      TFormOptions options;
      options.SettingsFile = settings;
      TMainForm form(dialogs, options);
      ShowMainForm(form);
      const int needed = form.Memo()->DumpLineWidth();
      const QRect screen = form.screen()->availableGeometry();
      if (form.width() < screen.width()) {
        EXPECT_GE(form.Memo()->viewport()->width(), needed);
      }
      std::vector<std::uint8_t> bytes(256);
      std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
      std::vector<std::string> lines;
      lines.reserve(16);
      for (int line = 0; line < 16; ++line) {
        lines.push_back(
            FormatDumpLine(0x7FFFFF00 + 16 * line, bytes.data() + std::ptrdiff_t{16} * line, 16));
      }
      form.Memo()->SetLines(lines);
      for (int line = 0; line < 16; ++line) {
        EXPECT_LE(form.Memo()->ColumnX(line, 76) + DumpTextMargin, needed) << line;
      }
      form.close();
      if (HasFailure()) return;
    }
  }
}

struct TFontCase {
  const char* name;
  const char* family;
  int points;
};

void PrintTo(const TFontCase& tested, std::ostream* out) {
  *out << tested.family << ' ' << tested.points;
}

class LineFitTest : public FormTest, public ::testing::WithParamInterface<TFontCase> {};

// The view size rule keeps the text margin above and below the lines.
TEST_P(LineFitTest, DumpHoldsExactlyTheLinesThatFitWhole) {
  Start(dir.WriteCounting("data.bin", 4096));
  QFont chosen(QString::fromLatin1(GetParam().family), GetParam().points);
  chosen.setStyleHint(QFont::TypeWriter);
  dialogs.FontAnswers = {chosen};
  Key(Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(form->Memo()->font().pointSize(), GetParam().points);
  const bool ownGlyphs = DrawsEveryDumpCharacter(form->Memo()->font());

  // The counting file puts every byte value on screen within 16 lines.
  ResizeViewport(2 * DumpTextMargin + 18 * form->LineHeight());
  const std::vector<int> tops = LineTops(*form->Memo(), 18);
  ASSERT_EQ(tops.size(), 19u);
  int pitch = 0;
  for (std::size_t i = 0; i + 1 < tops.size(); ++i) pitch = std::max(pitch, tops[i + 1] - tops[i]);
  if (ownGlyphs) {
    for (std::size_t i = 0; i + 1 < tops.size(); ++i) {
      EXPECT_EQ(tops[i + 1] - tops[i], pitch) << "line " << i;
    }
  }

  for (int height = 40; height <= 160 && !HasFailure(); ++height) {
    ResizeViewport(height);
    const auto lines = static_cast<int>(DumpLines().size());
    ASSERT_EQ(form->State().ViewSize, 16 * lines) << height;
    const std::vector<int> drawn = LineTops(*form->Memo(), lines);
    ASSERT_EQ(static_cast<int>(drawn.size()), lines + 1) << height;
    const int bottom = drawn.back();
    EXPECT_EQ(drawn.front(), DumpTextMargin) << height;
    EXPECT_LE(bottom, height - DumpTextMargin)
        << "the last of " << lines << " lines is cut at " << height;
    if (ownGlyphs) {
      EXPECT_GT(bottom + pitch, height - DumpTextMargin)
          << "room for another line is left empty below " << lines << " lines at " << height;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, LineFitTest,
                         ::testing::Values(TFontCase{"Courier9", "Courier", 9},
                                           TFontCase{"Courier10", "Courier", 10},
                                           TFontCase{"Courier12", "Courier", 12},
                                           TFontCase{"Courier14", "Courier", 14},
                                           TFontCase{"Courier20", "Courier", 20},
                                           TFontCase{"DejaVuSansMono7", "DejaVu Sans Mono", 7},
                                           TFontCase{"DejaVuSansMono10", "DejaVu Sans Mono", 10},
                                           TFontCase{"DejaVuSansMono13", "DejaVu Sans Mono", 13}),
                         CaseName());

// What the window has put on the screen where the scroll bar stands, against the scroll bar
// drawn afresh. The offscreen screen grabs a window from its backing store.
bool ScrollBarIsOnScreen(const TMainForm& form) {
  const QRect place(form.ScrollBar()->mapTo(&form, QPoint(0, 0)), form.ScrollBar()->size());
  const QImage shown = form.screen()
                           ->grabWindow(form.winId())
                           .copy(place)
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  const QImage fresh = form.ScrollBar()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  return shown == fresh;
}

// The layout suspends the window's updates while it moves the controls; the scroll bar must be
// repainted when they resume, also when only the height changed and nothing was exposed.
TEST_F(FormTest, ResizeRepaintsTheScrollBarAtItsNewHeight) {
  Start(dir.WriteCounting("data.bin", 100000));
  QCoreApplication::processEvents();
  ASSERT_TRUE(ScrollBarIsOnScreen(*form));
  for (const QSize size :
       {QSize(form->width(), form->height() - 40), QSize(form->width(), form->height() + 60),
        QSize(form->width() - 50, form->height() - 30)}) {
    form->resize(size);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->ScrollBar()->height(), form->CentralWidget()->height());
    EXPECT_TRUE(ScrollBarIsOnScreen(*form)) << size.width() << "x" << size.height();
  }
}

// A window made narrower than the dump's line gets a horizontal scroll bar under the lines, which
// reaches the line's last character; the lines shown are those above the bar, and the bytes
// under a point follow the lines as they move. As wide again, the bar goes.
TEST_F(FormTest, ANarrowWindowScrollsTheDumpSideways) {
  Start(dir.WriteCounting("data.bin", 1000));
  QScrollBar* sideways = form->Memo()->horizontalScrollBar();
  EXPECT_FALSE(sideways->isVisible());
  const int wide = form->width();
  form->resize(400, form->height());
  QCoreApplication::processEvents();
  QWidget* viewport = form->Memo()->viewport();
  ASSERT_TRUE(sideways->isVisible());
  EXPECT_EQ(sideways->maximum(), form->Memo()->DumpLineWidth() - viewport->width());
  const int lines = form->State().ViewSize / 16;
  EXPECT_GE(lines, 1);
  EXPECT_LE(6 + lines * form->LineHeight(), viewport->height());
  EXPECT_GT(6 + (lines + 1) * form->LineHeight(), viewport->height());

  const int middle = form->Memo()->LineTop(0) + form->LineHeight() / 2;
  EXPECT_EQ(qRound(form->Memo()->ColumnX(0, 0)), DumpTextMargin);
  sideways->setValue(sideways->maximum());
  QCoreApplication::processEvents();
  // The last byte's character (a blank follows it) ends inside the viewport, the line's end at
  // its right margin.
  const qreal end = form->Memo()->ColumnX(0, CharFieldColumn + 16);
  const int right = viewport->width() - DumpTextMargin;
  EXPECT_LE(qRound(form->Memo()->ColumnX(0, INT_MAX)), right + 1);
  EXPECT_LE(end, right);
  EXPECT_GT(end, right - 2 * form->Memo()->fontMetrics().maxWidth());
  const QPoint onLastCharacter(qFloor(end) - 2, middle);
  EXPECT_EQ(form->Memo()->ByteAt(onLastCharacter), (TCaretByte{TDumpField::Character, 15}));
  sideways->setValue(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(qRound(form->Memo()->ColumnX(0, 0)), DumpTextMargin);
  EXPECT_NE(form->Memo()->ByteAt(onLastCharacter), (TCaretByte{TDumpField::Character, 15}));

  form->resize(wide, form->height());
  QCoreApplication::processEvents();
  EXPECT_FALSE(sideways->isVisible());
}

// A cursor key in a window narrower than the line brings the cursor's byte into view sideways,
// in either column and both ways.
TEST_F(FormTest, TheCursorKeysKeepTheCursorInViewSideways) {
  Start(dir.WriteCounting("data.bin", 1000));
  form->resize(400, form->height());
  QCoreApplication::processEvents();
  QScrollBar* sideways = form->Memo()->horizontalScrollBar();
  ASSERT_TRUE(sideways->isVisible());
  const int width = form->Memo()->viewport()->width();
  const auto inView = [&](int first, int end) {
    return form->Memo()->ColumnX(0, first) >= 0 && form->Memo()->ColumnX(0, end) <= width;
  };
  const auto key = [&](Qt::Key k, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(form->Memo(), k);
    QCoreApplication::processEvents();
  };
  EXPECT_EQ(sideways->value(), 0);
  key(Qt::Key_End);  // the hex column's last byte
  EXPECT_GT(sideways->value(), 0);
  EXPECT_TRUE(inView(HexColumn(15), HexColumn(15) + 2));
  key(Qt::Key_Home);
  EXPECT_TRUE(inView(HexColumn(0), HexColumn(0) + 2));
  key(Qt::Key_Tab);  // the character column, its first byte
  key(Qt::Key_End);
  EXPECT_TRUE(inView(CharFieldColumn + 15, CharFieldColumn + 16));
  key(Qt::Key_Left, 15);
  EXPECT_TRUE(inView(CharFieldColumn, CharFieldColumn + 1));
}

// The wheel with Shift, or a sideways wheel, moves a line wider than the window sideways and
// leaves the view's top where it was; a plain wheel moves the lines. In a window wide enough,
// Shift+wheel scrolls the lines as the plain wheel does.
TEST_F(FormTest, ShiftAndTheWheelScrollANarrowDumpSideways) {
  Start(dir.WriteCounting("data.bin", 4000));
  const int wide = form->width();
  QScrollBar* sideways = form->Memo()->horizontalScrollBar();
  const auto wheel = [&](QPoint delta, Qt::KeyboardModifiers modifiers) {
    const QPointF at(20, 20);
    QWheelEvent event(at, form->Memo()->viewport()->mapToGlobal(at), QPoint(), delta, Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form->Memo()->viewport(), &event);
    QCoreApplication::processEvents();
  };
  const struct {
    const char* name;
    bool narrow;
    QPoint delta;
    Qt::KeyboardModifiers modifiers;
    int startShift;  // -1: the bar's end
    int shiftMoves;  // -1 left, 0 none, 1 right
    std::int32_t top;
  } cases[] = {
      {"Shift, a notch down, moves right", true, {0, -120}, Qt::ShiftModifier, 0, 1, 0},
      {"Shift, a notch up, moves left", true, {0, 120}, Qt::ShiftModifier, -1, -1, 0},
      {"a sideways wheel", true, {-120, 0}, Qt::NoModifier, 0, 1, 0},
      {"Shift at the bar's end stays there", true, {0, -120}, Qt::ShiftModifier, -1, 0, 0},
      {"no Shift: the lines move", true, {0, -120}, Qt::NoModifier, 0, 0, 3 * 16},
      {"a wide window: Shift moves the lines", false, {0, -120}, Qt::ShiftModifier, 0, 0, 3 * 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form->resize(c.narrow ? 400 : wide, form->height());
    QCoreApplication::processEvents();
    ASSERT_EQ(sideways->isVisible(), c.narrow);
    form->ScrollBar()->setSliderPosition(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->State().TopOffset, 0);
    sideways->setValue(c.startShift < 0 ? sideways->maximum() : c.startShift);
    const int before = sideways->value();
    const qreal startX = form->Memo()->ColumnX(0, 0);
    wheel(c.delta, c.modifiers);
    const int moved = sideways->value() - before;
    EXPECT_EQ((moved > 0) - (moved < 0), c.shiftMoves) << moved;
    // The lines move with the bar: a notch is three average characters.
    EXPECT_EQ(qRound(startX - form->Memo()->ColumnX(0, 0)), moved);
    if (c.shiftMoves != 0) {
      EXPECT_EQ(std::abs(moved), 3 * form->Memo()->horizontalScrollBar()->singleStep());
    }
    EXPECT_EQ(form->State().TopOffset, c.top);
  }
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The bar repaints on a move only when the thumb or an end's arrow changes: over a long file a
// move of a line or a page shifts the thumb by less than a pixel. A grab between moves paints
// the bar elsewhere and must not count as what the screen shows.
struct TThumbCase {
  const char* name;
  std::int64_t length;
  int start;  // the thumb's position before the moves; -1 for the middle
  QAbstractSlider::SliderAction action;
  bool repaints;
};

class ThumbTest : public FormTest, public ::testing::WithParamInterface<TThumbCase> {};

TEST_P(ThumbTest, TheBarRepaintsExactlyWhenTheMoveShows) {
  const TThumbCase& c = GetParam();
  Start(dir.WriteCounting("data.bin", c.length));
  QScrollBar* bar = form->ScrollBar();
  bar->setSliderPosition(c.start < 0 ? bar->maximum() / 2 : c.start);
  QCoreApplication::processEvents();
  ASSERT_TRUE(ScrollBarIsOnScreen(*form));
  PaintCounter counter(bar);
  for (int move = 0; move < 3; ++move) {
    (void)bar->grab();
    counter.paints = 0;
    const int before = bar->value();
    if (c.action == QAbstractSlider::SliderPageStepAdd) {
      QTest::keyClick(form->Memo(), Qt::Key_PageDown);
    } else {
      bar->triggerAction(c.action);
    }
    QCoreApplication::processEvents();
    if (move == 0) {
      ASSERT_NE(bar->value(), before) << "the first move must move the thumb";
      EXPECT_EQ(counter.paints > 0, c.repaints);
    } else if (!c.repaints) {
      EXPECT_EQ(counter.paints, 0) << "move " << move;
    }
    EXPECT_TRUE(ScrollBarIsOnScreen(*form)) << "move " << move;
  }
}

constexpr std::int64_t LongFile = std::int64_t{1} << 20;

INSTANTIATE_TEST_SUITE_P(
    Moves, ThumbTest,
    ::testing::Values(
        TThumbCase{"PagesOfALongFile", LongFile, -1, QAbstractSlider::SliderPageStepAdd, false},
        TThumbCase{"LinesOfALongFile", LongFile, -1, QAbstractSlider::SliderSingleStepAdd, false},
        TThumbCase{"PagesOfAShortFile", 2000, 0, QAbstractSlider::SliderPageStepAdd, true},
        TThumbCase{"ToTheEndOfALongFile", LongFile, -1, QAbstractSlider::SliderToMaximum, true},
        TThumbCase{"ALineUpToTheTop", LongFile, 1, QAbstractSlider::SliderSingleStepSub, true}),
    CaseName());

// The largest difference of a colour channel between two images of one size.
int LargestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return largest;
}

// The bar drawn from its kept renderings is the bar Qt draws, wherever the thumb stands, when a
// rendering is taken again, and when the bar is disabled or its palette changes.
TEST(ScrollBarLookTest, KeptRenderingsDrawWhatQtDraws) {
  QWidget parent;
  parent.resize(60, 320);
  TScrollBar ours(Qt::Vertical, &parent);
  QScrollBar plain(Qt::Vertical, &parent);
  for (QScrollBar* bar : {static_cast<QScrollBar*>(&ours), &plain}) {
    bar->setGeometry(bar == &ours ? 0 : 30, 0, 17, 320);
    bar->setRange(0, 32768);
    bar->setPageStep(40);
  }
  // Away from the pointer: a hovered bar draws itself.
  QCursor::setPos(0, 0);
  parent.move(300, 300);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  ASSERT_FALSE(ours.underMouse());
  QPalette dark = parent.palette();
  dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
  dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
  const struct {
    const char* name;
    int value;
    bool enabled;
    bool darkPalette;
  } cases[] = {
      {"top", 0, true, false},
      {"a step on", 1, true, false},
      {"middle", 16384, true, false},
      {"bottom", 32768, true, false},
      {"middle again", 16384, true, false},
      {"disabled", 100, false, false},
      {"dark", 20000, true, true},
      {"light again", 20000, true, false},
  };
  for (const auto& c : cases) {
    for (QScrollBar* bar : {static_cast<QScrollBar*>(&ours), &plain}) {
      bar->setValue(c.value);
      bar->setEnabled(c.enabled);
      bar->setPalette(c.darkPalette ? dark : QPalette());
    }
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
      QImage shown(ours.size(), format);
      QImage drawn(plain.size(), format);
      shown.fill(Qt::red);
      drawn.fill(Qt::red);
      ours.render(&shown);
      plain.render(&drawn);
      EXPECT_EQ(LargestDifference(shown, drawn), 0) << c.name << ", format " << format;
    }
  }
}

}  // namespace
}  // namespace quib::test
