// Edit > Checksum, Edit > Pending Edits and File > Apply Patch from the window: the tables they
// show after typing, and a patch whose old bytes differ, which changes nothing.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "app/dialogs/table_dialog.h"
#include "app/form/statistics_dock.h"
#include "core/sums/byte_sums.h"
#include "core/text/conversions.h"
#include "tests/app/form_fixture.h"

namespace quib::test {
namespace {

class SumsAndPatchesTest : public FormTest {
 protected:
  // Text typed on the dump, one key event a character.
  void Type(const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(form->Memo(), &press);
    }
  }
};

TEST_F(SumsAndPatchesTest, PendingEditsListTheRunsTypedInThePage) {
  Start(dir.WriteCounting("data.bin", 2000));
  // The cursor starts on the first byte, in the hex field: two bytes typed, then one further on.
  Type("4142");
  for (int i = 0; i < 3; ++i) QTest::keyClick(form->Memo(), Qt::Key_Right);
  Type("7A");
  form->MenuAction(TMenuItem::miPendingEdits)->trigger();
  ASSERT_EQ(dialogs.Tables.size(), 1U);
  const TTableContent& table = dialogs.Tables[0];
  EXPECT_EQ(table.Title, "Pending Edits");
  const std::vector<std::uint8_t> file = Counting(2000);
  const std::vector<std::vector<std::string>> rows = {
      {"00000000", BytesToHex(file.data(), 2) + " -> 41 42",
       BytesToText(file.data(), 2) + " -> AB"},
      {"00000005", BytesToHex(file.data() + 5, 1) + " -> 7A",
       BytesToText(file.data() + 5, 1) + " -> z"}};
  EXPECT_EQ(table.Rows, rows);
  EXPECT_EQ(table.CopyColumn, -1);

  // Written, nothing is pending any more.
  form->MenuAction(TMenuItem::miSaveBuffer)->trigger();
  form->MenuAction(TMenuItem::miPendingEdits)->trigger();
  EXPECT_EQ(dialogs.Tables.size(), 1U);
  EXPECT_EQ(dialogs.Notices, std::vector<std::string>{FixedText(TFixedText::ftNoPendingEdits)});
}

TEST_F(SumsAndPatchesTest, ChecksumShowsEverySumOfTheFileWithItsEditsAndACopyButton) {
  Start(dir.Write("data.bin", std::string("xbc")));
  Type("61");  // "abc" now, pending
  form->MenuAction(TMenuItem::miChecksum)->trigger();
  ASSERT_EQ(dialogs.Tables.size(), 1U);
  const TTableContent& table = dialogs.Tables[0];
  EXPECT_EQ(table.Title, "Checksum");
  EXPECT_EQ(table.Heading, "file: 00000000 +3");
  ASSERT_EQ(table.Rows.size(), SumKindCount);
  EXPECT_EQ(table.Rows[0], (std::vector<std::string>{"CRC-32", "352441c2"}));
  EXPECT_EQ(table.Rows[4],
            (std::vector<std::string>{
                "SHA-256", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}));
  EXPECT_EQ(table.CopyColumn, 1);
  // The title is the file's again once the sums are done.
  EXPECT_EQ(AppTitle(), "data.bin");
}

TEST_F(SumsAndPatchesTest, APatchWhoseOldBytesDifferChangesNothing) {
  const std::string path = dir.WriteCounting("data.bin", 9000);
  const std::vector<std::uint8_t> file = Counting(9000);
  Start(path);
  Type("EE");  // pending at 0, so the page holds EE where the script expects the file's byte
  const std::string script =
      dir.Write("p.txt", "0x2000 " + BytesToHex(file.data() + 0x2000, 1) + " 00\n0 " +
                             BytesToHex(file.data(), 1) + " 11\n");
  dialogs.FileAnswers = {script};
  form->MenuAction(TMenuItem::miApplyPatch)->trigger();
  ASSERT_EQ(dialogs.Notices.size(), 1U);
  EXPECT_EQ(dialogs.Notices[0], "00000000 (1 byte), p.txt:2, holds EE" +
                                    std::string(FixedText(TFixedText::ftPatchMismatch)));
  // No question, no move, the typed byte still pending, the disk as it was.
  EXPECT_TRUE(dialogs.LogOf("AskYesNo").empty());
  EXPECT_EQ(form->State().TopOffset, 0);
  EXPECT_EQ(form->State().PageBuffer[0], 0xEE);
  EXPECT_EQ(ReadAll(path), file);
}

TEST_F(SumsAndPatchesTest, StatisticsCountTheFileWithItsEditsThenTheSelection) {
  Start(dir.Write("data.bin", std::string("\x01\x01\x01\x01")));
  Type("00");  // the first byte 00, pending
  QAction* item = form->MenuAction(TMenuItem::miStatistics);
  ASSERT_NE(item, nullptr);
  item->trigger();
  auto* dock = form->findChild<TStatisticsDock*>();
  ASSERT_NE(dock, nullptr);
  EXPECT_TRUE(item->isChecked());
  EXPECT_FALSE(dock->isHidden());
  EXPECT_EQ(dock->Summary().toStdString(),
            "Bytes: 4\nEntropy: 0.811 bits per byte\nMost frequent: 01 (3)\n"
            "Least frequent: 02 (0)\nText: 0.0 %\nZeros: 25.0 %");
  // Shift+Right from the cursor (now on the second byte) selects it; Count takes the selection.
  QTest::keyClick(form->Memo(), Qt::Key_Right, Qt::ShiftModifier);
  dock->CountButton()->click();
  EXPECT_EQ(dock->Summary().toStdString(),
            "Bytes: 1\nEntropy: 0.000 bits per byte\nMost frequent: 01 (1)\n"
            "Least frequent: 00 (0)\nText: 0.0 %\nZeros: 0.0 %");
  dock->LogarithmicBox()->click();
  EXPECT_TRUE(dock->Chart()->Logarithmic());
  // Closed with its own button, the item is unchecked.
  dock->close();
  EXPECT_FALSE(item->isChecked());
}

TEST(TableDialogTest, EachRowsCopyButtonPutsItsCellOnTheClipboard) {
  TTableContent content;
  content.Title = "Checksum";
  content.Columns = {"Sum", "Value"};
  content.Rows = {{"CRC-32", "352441c2"}, {"MD5", "900150983cd24fb0d6963f7d28e17f72"}};
  content.CopyColumn = 1;
  content.CopyCaption = "Copy";
  TTableDialog dialog(content, nullptr);
  QTableWidget* table = dialog.Table();
  ASSERT_EQ(table->rowCount(), 2);
  ASSERT_EQ(table->columnCount(), 3);
  EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
  auto* copy = qobject_cast<QPushButton*>(table->cellWidget(1, 2));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->text(), QStringLiteral("Copy"));
  QGuiApplication::clipboard()->clear();
  copy->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
}

}  // namespace
}  // namespace quib::test
