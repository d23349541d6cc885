// The platform layer's pieces: the character table, the open dialog's filter, the scroll codes,
// colour numbers and dropped files.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QSet>
#include <QUrl>
#include <vector>

#include "app/platform/code_page.h"
#include "app/platform/drop_files.h"
#include "app/dialogs/qt_dialogs.h"
#include "app/dump/scroll_bar_adapter.h"
#include "app/form/window_font.h"

namespace quib::test {
namespace {

// Runs all 256 byte values, 0 included, through the table at once. The size check shows that none
// becomes two characters or vanishes, and the way back shows that none is changed.
TEST(CodePageTest, EveryByteIsOneVisibleCharacterOfItsOwnAndLeadsBack) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  const QString shown = ToQString(all);
  ASSERT_EQ(shown.size(), 256);
  EXPECT_EQ(FromQString(shown), all);
  QSet<QChar> distinct(shown.begin(), shown.end());
  EXPECT_EQ(distinct.size(), 256);
  // Latin-1 has control characters at 0x80 to 0x9F, so a table that merely copied the byte's value
  // would fail here.
  for (int i = 0x80; i <= 0xFF; ++i) {
    const QChar c = CodePageChar(static_cast<unsigned char>(i));
    EXPECT_TRUE(c.isPrint()) << std::hex << i;
    EXPECT_NE(c.category(), QChar::Other_Control) << std::hex << i;
  }
}

TEST(CodePageTest, WindowsCharactersWhereItDefinesThem) {
  const struct {
    unsigned char byte;
    char16_t shown;
  } cases[] = {{0x41, u'A'},      {0x80, u'\u20AC'}, {0x8A, u'\u0160'}, {0x99, u'\u2122'},
               {0x9F, u'\u0178'}, {0xA5, u'\u00A5'}, {0xE9, u'\u00E9'}, {0xFF, u'\u00FF'}};
  // Checked both ways, because 0x80 and U+20AC differ in value while 0xE9 and U+00E9 do not. The
  // int casts make a failure print a number, not a raw character.
  for (const auto& c : cases) {
    EXPECT_EQ(CodePageChar(c.byte), QChar(c.shown)) << int(c.byte);
    EXPECT_EQ(CodePageByte(c.shown), c.byte) << int(c.byte);
  }
}

TEST(CodePageTest, CharactersOutsideTheTableBecomeQuestionMarks) {
  EXPECT_EQ(FromQString(QStringLiteral(u"\u65E5")), "?");
  EXPECT_EQ(FromQString(QStringLiteral(u"\u0081")), "?");          // a C1 control, not in the table
  EXPECT_EQ(FromQString(QStringLiteral(u"a\U0001F600b")), "a?b");  // one character, one byte
}

// U+00AD is a format character, which isPrint() rejects, so byte 0xAD needs another character to
// be visible. Two characters therefore lead to 0xAD, but the byte leads to U+2212 alone.
TEST(CodePageTest, SoftHyphenShowsAsAMinusSignAndReadsBackEitherWay) {
  EXPECT_EQ(CodePageChar(0xAD), QChar(u'\u2212'));
  EXPECT_EQ(CodePageByte(u'\u2212'), 0xAD);
  EXPECT_EQ(CodePageByte(u'\u00AD'), 0xAD);
}

// The text splits at '|' into description and patterns in turn. Semicolons between patterns become
// spaces and *.* becomes *, an empty description is replaced by its patterns, and a description
// without patterns yields no filter.
TEST(OpenFilterTest, PairsBecomeQtNameFilters) {
  const struct {
    const char* filter;
    QStringList expected;
  } cases[] = {
      {"All Files (*.*)|*.*", {"All Files (*.*) (*)"}},
      {"Text|*.txt;*.log|All|*.*", {"Text (*.txt *.log)", "All (*)"}},
      {"|*.bin", {"*.bin (*.bin)"}},
      {"Lonely description", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ToQtNameFilters(c.filter), c.expected) << c.filter;
}

TEST(ColorNumberTest, RgbAndSystemColours) {
  QPalette palette;
  palette.setColor(QPalette::WindowText, QColor(1, 2, 3));
  palette.setColor(QPalette::Highlight, QColor(4, 5, 6));
  // Red is in the lowest byte and blue in the third: 0x123456 gives red 0x56, green 0x34, blue
  // 0x12.
  EXPECT_EQ(ColorFromNumber(0x0000FF, palette), QColor(255, 0, 0));
  EXPECT_EQ(ColorFromNumber(0xFF0000, palette), QColor(0, 0, 255));
  EXPECT_EQ(ColorFromNumber(0x123456, palette), QColor(0x56, 0x34, 0x12));
  // With the top bit set, the low byte picks a palette colour: 0x08 is WindowText, 0x0D is
  // Highlight, and an index without a colour of its own, such as 0xFF, falls back to WindowText.
  EXPECT_EQ(ColorFromNumber(static_cast<std::int32_t>(0x80000008u), palette), QColor(1, 2, 3));
  EXPECT_EQ(ColorFromNumber(static_cast<std::int32_t>(0x8000000Du), palette), QColor(4, 5, 6));
  EXPECT_EQ(ColorFromNumber(static_cast<std::int32_t>(0x800000FFu), palette), QColor(1, 2, 3));
}

// The web address between the two files is dropped without disturbing their order. Plain text that
// looks like a path is no dropped file, since only the URLs count.
TEST(DroppedFilesTest, OnlyLocalFilesInOrder) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/tmp/a b.bin"), QUrl("https://example.org/x"),
                QUrl::fromLocalFile("/tmp/c")});
  EXPECT_EQ(DroppedFileNames(data), (std::vector<std::string>{"/tmp/a b.bin", "/tmp/c"}));
  QMimeData text;
  text.setText("/tmp/a");
  EXPECT_TRUE(DroppedFileNames(text).empty());
}

// A name on the disk is a string of bytes that need not be valid UTF-8. Decoding the escapes to
// text first would lose a lone 0xE9, and the file could not be opened by the result.
TEST(DroppedFilesTest, NamesKeepTheirBytesAsTheUrlEncodesThem) {
  const struct {
    const char* url;
    std::vector<std::string> names;
  } cases[] = {
      {"file:///tmp/caf%E9.bin", {"/tmp/caf\xE9.bin"}},         // Latin-1, not UTF-8
      {"file:///tmp/caf%C3%A9.bin", {"/tmp/caf\xC3\xA9.bin"}},  // UTF-8
      {"file:///tmp/%FF%FE%25", {"/tmp/\xFF\xFE%"}},
      {"file://localhost/tmp/a", {"/tmp/a"}},
      {"file://otherhost/tmp/a", {}},  // not a file of this machine
  };
  for (const auto& c : cases) {
    QMimeData data;
    data.setUrls({QUrl::fromEncoded(QByteArray(c.url))});
    EXPECT_EQ(DroppedFileNames(data), c.names) << c.url;
  }
}

// --- the scroll bar adapter ---

struct TRaised {
  TScrollCode code;
  std::int32_t proposed;
  // Lets the tests compare whole vectors, so an extra, lacking or misplaced event fails as well as
  // a wrong value.
  bool operator==(const TRaised&) const = default;
};

class ScrollAdapterTest : public ::testing::Test {
 protected:
  ScrollAdapterTest() {
    bar.setRange(0, 100);
    bar.setPageStep(10);
    bar.setValue(50);
  }
  // The order of these members matters: the adapter takes a pointer to the bar and its handler
  // uses both others, so it is built last and destroyed first.
  QScrollBar bar{Qt::Vertical};
  std::vector<TRaised> raised;
  // Like a page load, the handler moves the thumb somewhere else.
  TScrollBarAdapter adapter{&bar, [this](TScrollCode code, std::int32_t position) {
                              // No test proposes 7, so a thumb that ends at the proposal shows
                              // that the adapter put it there after the handler had returned.
                              raised.push_back({code, position});
                              bar.setValue(7);
                            }};
};

TEST_F(ScrollAdapterTest, EachActionRaisesItsCodeAndTheThumbEndsAtTheProposal) {
  const struct {
    QAbstractSlider::SliderAction action;
    TScrollCode code;
    std::int32_t proposed;  // from position 50, page step 10, range 0 to 100
  } cases[] = {
      {QAbstractSlider::SliderSingleStepSub, scLineUp, 49},
      {QAbstractSlider::SliderSingleStepAdd, scLineDown, 51},
      {QAbstractSlider::SliderPageStepSub, scPageUp, 40},
      {QAbstractSlider::SliderPageStepAdd, scPageDown, 60},
      {QAbstractSlider::SliderToMinimum, scTop, 0},
      {QAbstractSlider::SliderToMaximum, scBottom, 100},
  };
  for (const auto& c : cases) {
    // The position is set before the record is cleared, so each case starts from 50 with nothing
    // raised.
    bar.setValue(50);
    raised.clear();
    bar.triggerAction(c.action);
    EXPECT_EQ(raised, (std::vector<TRaised>{{c.code, c.proposed}})) << c.action;
    EXPECT_EQ(bar.value(), c.proposed) << c.action;
  }
}

// 98 plus a page of 10 would be 108; the handler must already be given 100, not a position past
// the end.
TEST_F(ScrollAdapterTest, ProposalsAreClampedIntoTheRange) {
  bar.setValue(98);
  bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(raised, (std::vector<TRaised>{{scPageDown, 100}}));
}

// Press, drag and release. The handler moves the bar to 7 after each event, yet the later events
// still carry 30, so the dragged position has to survive the handler's moves.
TEST_F(ScrollAdapterTest, DragRaisesTrackThenPositionAndEndOfScrolling) {
  bar.setSliderDown(true);
  bar.setSliderPosition(30);
  bar.setSliderDown(false);
  EXPECT_EQ(raised, (std::vector<TRaised>{{scTrack, 30}, {scPosition, 30}, {scEndScroll, 30}}));
  EXPECT_EQ(bar.value(), 30);
}

// Lowering the maximum to 10 makes the bar itself pull its value down from 20. That change must be
// as silent as setValue, or a page load that adjusts the bar would start another scroll.
TEST_F(ScrollAdapterTest, MovesByTheProgramRaiseNothing) {
  bar.setValue(20);
  bar.setMaximum(10);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(bar.value(), 10);
}

TEST(ScrollCodeTest, NoActionIsNoScrollEvent) {
  EXPECT_EQ(ScrollCodeFor(QAbstractSlider::SliderNoAction), std::nullopt);
  EXPECT_EQ(ScrollCodeFor(QAbstractSlider::SliderMove), scTrack);
}

}  // namespace
}  // namespace quib::test
