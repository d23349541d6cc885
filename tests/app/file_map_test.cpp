// The map of the file beside the scroll bar: what it shows of each part, a press that moves the
// view (the pending-edits question first), the page's edits counted before they are saved, and
// View > Map, remembered.
#include "app/dump/file_map_strip.h"

#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <random>

#include "core/map/file_map.h"
#include "core/text/conversions.h"
#include "tests/app/form_fixture.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Four quarters of 16 KiB: zeros, text, random bytes, a short pattern repeated.
std::vector<std::uint8_t> Quarters() {
  constexpr std::size_t Quarter = 16384;
  std::vector<std::uint8_t> bytes(4 * Quarter, 0);
  const std::string text = "Every good boy deserves fudge.\n";
  std::mt19937 engine(5);
  for (std::size_t i = 0; i < Quarter; ++i) {
    bytes[Quarter + i] = static_cast<std::uint8_t>(text[i % text.size()]);
    bytes[2 * Quarter + i] = static_cast<std::uint8_t>(engine());
    bytes[3 * Quarter + i] = static_cast<std::uint8_t>(0x80 + i % 4);
  }
  return bytes;
}

class FileMapTest : public FormTest {
 protected:
  [[nodiscard]] TFileMapStrip* Map() const { return form->Map(); }

  // Waits until the map is complete for the strip's height now; the limit only keeps a broken
  // build from hanging.
  void WaitForMap() {
    const auto complete = [this] {
      const TMapSnapshot& map = Map()->Map();
      return map.Complete && static_cast<std::int32_t>(map.Rows.size()) ==
                                 MapRowCount(form->State().FileLength, Map()->height());
    };
    ASSERT_TRUE(QTest::qWaitFor(complete, 120000));
  }
  // The tip of the pixel row at `share` of the strip's height.
  [[nodiscard]] std::string TipAtShare(double share) const {
    return Tip(static_cast<int>(share * Map()->height()));
  }
  [[nodiscard]] std::string Tip(int y) const { return Map()->TipAt(y).toStdString(); }
  void Type(const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(form->Memo(), &press);
    }
  }
  void PressMap(int y) { QTest::mousePress(Map(), Qt::LeftButton, Qt::NoModifier, QPoint(5, y)); }
};

TEST_F(FileMapTest, ShowsWhatEachPartHoldsBesideTheScrollBar) {
  Start(dir.Write("quarters.bin", Quarters()), 12);
  ASSERT_FALSE(Map()->isHidden());
  EXPECT_EQ(Map()->geometry().right() + 1, form->ScrollBar()->geometry().left());
  EXPECT_EQ(Map()->height(), form->ScrollBar()->height());
  EXPECT_EQ(form->Memo()->geometry().right() + 1, Map()->geometry().left());
  WaitForMap();
  EXPECT_THAT(TipAtShare(0.125), HasSubstr(": zeros, 0.00 bits per byte"));
  EXPECT_THAT(TipAtShare(0.375), HasSubstr(": text, "));
  EXPECT_THAT(TipAtShare(0.625), HasSubstr(": high entropy (compressed or encrypted), "));
  EXPECT_THAT(TipAtShare(0.875), HasSubstr(": low entropy, 2.00 bits per byte"));
  // The first row's tip names its offsets.
  const TFileSpan first = MapRowSpan(65536, static_cast<std::int32_t>(Map()->Map().Rows.size()), 0);
  EXPECT_EQ(Tip(0), "00000000 to " + OffsetToHex(first.Length - 1) + ": zeros, 0.00 bits per byte");
}

TEST_F(FileMapTest, APressMovesTheViewThereAfterTheQuestionOfThePendingEdits) {
  const std::vector<std::uint8_t> bytes = Quarters();
  const std::string path = dir.Write("quarters.bin", bytes);
  Start(path, 12);
  const int y = Map()->height() / 2;
  const TFileOffset target = Map()->OffsetAt(y);
  ASSERT_GT(target, 16 * 12);
  Type("41");
  ASSERT_TRUE(form->State().Modified);
  dialogs.YesNoAnswers = {false};
  PressMap(y);
  EXPECT_THAT(dialogs.LogOf("AskYesNo"), ElementsAre("AskYesNo(Save Buffer?)"));
  EXPECT_EQ(TopLine(), OffsetToHex(target / 16 * 16));
  EXPECT_EQ(ReadAll(path), bytes);
  // A drag goes on moving it, with nothing pending to ask about.
  QMouseEvent drag(QEvent::MouseMove, QPointF(5, y + 20), Map()->mapToGlobal(QPointF(5, y + 20)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Map(), &drag);
  EXPECT_EQ(TopLine(), OffsetToHex(Map()->OffsetAt(y + 20) / 16 * 16));
  EXPECT_EQ(dialogs.LogOf("AskYesNo").size(), 1U);
}

TEST_F(FileMapTest, WithoutAFileThereIsNoMapAndAPressDoesNothing) {
  Start();
  EXPECT_TRUE(Map()->Map().Rows.empty());
  EXPECT_THAT(Tip(10), IsEmpty());
  PressMap(10);
  EXPECT_THAT(dialogs.Log, IsEmpty());
}

TEST_F(FileMapTest, TheRowsOfAnEditChangeBeforeItIsSavedAndStayAfter) {
  const std::string path = dir.Write("zeros.bin", std::vector<std::uint8_t>(4096, 0));
  Start(path, 12);
  WaitForMap();
  ASSERT_THAT(Tip(0), HasSubstr(": zeros"));
  Type("41");
  WaitForMap();
  EXPECT_THAT(Tip(0), HasSubstr(": low entropy"));
  EXPECT_THAT(Tip(Map()->height() - 1), HasSubstr(": zeros"));
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_FALSE(form->State().Modified);
  WaitForMap();
  EXPECT_THAT(Tip(0), HasSubstr(": low entropy"));
  // Another file maps anew.
  const std::string text = dir.Write("text.txt", std::string(3000, 'q'));
  dialogs.FileAnswers = {text};
  Key(Qt::Key_O, Qt::ControlModifier);
  WaitForMap();
  EXPECT_THAT(Tip(0), HasSubstr(": text"));
  EXPECT_EQ(Map()->Map().FileLength, 3000);
}

// The document takes the file's length once, at open, and the map keeps to it: rows past a new
// end would not match the scroll bar. Opened again, the file is mapped at its new length.
TEST_F(FileMapTest, ALengthChangedByAnotherProgramIsMappedWhenTheFileIsOpenedAgain) {
  const std::vector<std::uint8_t> quarters = Quarters();
  const std::string path = dir.Write("quarters.bin", quarters);
  Start(path, 12);
  WaitForMap();
  // Another program appends 64 KiB of text.
  std::vector<std::uint8_t> grown = quarters;
  grown.resize(2 * quarters.size(), 't');
  dir.Write("quarters.bin", grown);
  EXPECT_EQ(Map()->Map().FileLength, 65536);
  dialogs.FileAnswers = {path};
  Key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(form->State().FileLength, 131072);
  WaitForMap();
  EXPECT_EQ(Map()->Map().FileLength, 131072);
  EXPECT_THAT(TipAtShare(0.0625), HasSubstr(": zeros"));
  EXPECT_THAT(TipAtShare(0.3125), HasSubstr(": high entropy"));
  EXPECT_THAT(TipAtShare(0.75), HasSubstr(": text"));
  // Cut to its first 16 KiB, zeros only.
  grown.resize(16384);
  dir.Write("quarters.bin", grown);
  dialogs.FileAnswers = {path};
  Key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(form->State().FileLength, 16384);
  WaitForMap();
  EXPECT_EQ(Map()->Map().FileLength, 16384);
  EXPECT_THAT(TipAtShare(0.9), HasSubstr(": zeros"));
}

TEST_F(FileMapTest, ViewMapHidesItAndTheNextRunRemembers) {
  settingsFile = dir.File("config/quib/quib.conf");
  Start(dir.Write("quarters.bin", Quarters()), 12);
  QAction* item = form->MenuAction(TMenuItem::miMap);
  ASSERT_TRUE(item->isChecked());
  const int dumpWidth = form->Memo()->width();
  item->trigger();
  EXPECT_TRUE(Map()->isHidden());
  EXPECT_EQ(form->Memo()->width(), dumpWidth + TFileMapStrip::StripWidth);
  // Hidden, it maps nothing.
  EXPECT_TRUE(Map()->Map().Rows.empty());
  Key(Qt::Key_Q, Qt::ControlModifier);
  ASSERT_TRUE(form->IsShutDown());
  form.reset();
  Start(dir.Write("quarters.bin", Quarters()), 12);
  EXPECT_TRUE(Map()->isHidden());
  EXPECT_FALSE(form->MenuAction(TMenuItem::miMap)->isChecked());
  form->MenuAction(TMenuItem::miMap)->trigger();
  EXPECT_FALSE(Map()->isHidden());
  WaitForMap();
  EXPECT_THAT(TipAtShare(0.125), HasSubstr(": zeros"));
}

}  // namespace
}  // namespace quib::test
