// Once no file is open, nothing of the one shown before stays on show: a failed open has closed
// it, so the dump and the status bar are empty, already while "File Not Found" is shown.
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <string>

#include "tests/app/form_fixture.h"

namespace quib::test {
namespace {

struct TClosedCase {
  const char* name;
  bool readOnly;     // the file shown first could only be opened for reading
  bool pendingEdit;  // it holds an edit, declined when the open asks
  bool drop;         // the missing file is dropped on the window, else chosen in Open
};

class ClosedFileTest : public FormTest, public ::testing::WithParamInterface<TClosedCase> {
 protected:
  QLabel* Label(const char* name) const {
    auto* label = form->StatusBar()->findChild<QLabel*>(QString::fromLatin1(name));
    EXPECT_NE(label, nullptr) << name;
    return label;
  }
  // The dump, the byte under the pointer and the two marks show nothing of a file.
  void ExpectNothingShown(const char* when) {
    SCOPED_TRACE(when);
    // No byte of the closed file: only the empty window's hint.
    EXPECT_EQ(DumpLines(), QStringList{FixedText(TFixedText::ftOpenHint)})
        << DumpLines().join(u'\n').toStdString();
    EXPECT_EQ(Label("ByteUnderPointer")->text(), QString());
    EXPECT_FALSE(Label("ReadOnlyMark")->isVisibleTo(form.get()));
    EXPECT_FALSE(Label("PendingEditsMark")->isVisibleTo(form.get()));
  }
  void PointAtFirstByte() {
    const QRect caret = form->Memo()->CaretRect(0, 10);
    const QPointF at(caret.left() + 2, caret.center().y());
    QMouseEvent move(QEvent::MouseMove, at, form->Memo()->viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->Memo()->viewport(), &move);
  }
};

TEST_P(ClosedFileTest, AFailedOpenAfterAFileWasShownLeavesTheDumpAndStatusBarEmpty) {
  const std::string path = dir.WriteCounting("data.bin", 300);
  if (GetParam().readOnly && dir.MakeUnwritable(path) == 0) {
    GTEST_SKIP() << "this system cannot make a file unwritable";
  }
  Start(path);
  if (GetParam().pendingEdit) {
    dialogs.TextAnswers = {Accept("EE")};
    ClickAt(0, 10);
    dialogs.YesNoAnswers = {false};
  }
  PointAtFirstByte();
  ASSERT_FALSE(DumpLines().isEmpty());
  ASSERT_NE(Label("ByteUnderPointer")->text(), QString());
  ASSERT_EQ(
      Label(GetParam().readOnly ? "ReadOnlyMark" : "PendingEditsMark")->isVisibleTo(form.get()),
      GetParam().readOnly || GetParam().pendingEdit);

  int notices = 0;
  dialogs.WhileNotice = [&] {
    ++notices;
    ExpectNothingShown("while the notice is shown");
  };
  if (GetParam().drop) {
    DropFiles({dir.File("missing.bin")});
  } else {
    dialogs.FileAnswers = {dir.File("missing.bin")};
    Key(Qt::Key_O, Qt::ControlModifier);
  }
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(form->windowTitle(), "QUIB");
  ExpectNothingShown("after the open");
  PointAtFirstByte();
  ExpectNothingShown("with the pointer where the first byte was");
  EXPECT_EQ(ReadAll(path), Counting(300));
}

INSTANTIATE_TEST_SUITE_P(Opens, ClosedFileTest,
                         ::testing::Values(TClosedCase{"Open", false, false, false},
                                           TClosedCase{"OpenAfterADeclinedEdit", false, true,
                                                       false},
                                           TClosedCase{"OpenOfAReadOnlyFile", true, false, false},
                                           TClosedCase{"Drop", false, true, true}),
                         CaseName());

}  // namespace
}  // namespace quib::test
