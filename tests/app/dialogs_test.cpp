// The real dialogs, driven with key events while they are open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/dialogs/qt_dialogs.h"
#include "app/dialogs/text_dialog.h"
#include "app/form/window_font.h"
#include "tests/app/form_fixture.h"
#include "tests/support/temp_dir.h"

namespace quib::test {
namespace {

// Calls `act` with the modal dialog as soon as one is open; fails the test if none opens.
void WhenModal(std::function<void(QWidget*)> act) {
  // Owned by the application so that it outlives this function. Call this before the dialog is
  // opened: the opening call blocks in the dialog's own event loop, and the timer fires inside
  // that loop.
  auto* poll = new QTimer(qApp);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act), tries = 0]() mutable {
    QWidget* dialog = QApplication::activeModalWidget();
    // The counter rises only while no dialog is open. Ticks 1 to 499 return here and the 500th
    // falls through to the failure, about five seconds at 10 ms a tick.
    if (dialog == nullptr && ++tries < 500) return;
    // Stopped before `act` runs, because `act` may process events and a further tick would answer
    // the same dialog twice. Deletion is deferred because this code runs inside the timer's own
    // signal, and the lambda holding `act` must last until it returns.
    poll->stop();
    poll->deleteLater();
    if (dialog == nullptr) {
      ADD_FAILURE() << "no modal dialog opened";
      return;
    }
    act(dialog);
  });
  poll->start();
}

QLineEdit* FieldOf(QWidget* dialog) {
  // Records a failure and still returns null when there is no line edit; ASSERT_NE would not
  // compile in a function that returns a value.
  QLineEdit* field = dialog->findChild<QLineEdit*>();
  EXPECT_NE(field, nullptr);
  return field;
}

// --- AskText ---

TEST(TextDialogTest, ShowsCaptionPromptAndTheWhollySelectedText) {
  TQtDialogs dialogs;
  std::string text = "12 34";
  WhenModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Edit(Hex)");
    EXPECT_NE(dialog->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>()->text(), "00000013");
    EXPECT_EQ(FieldOf(dialog)->selectedText(), "12 34");
    QTest::keyClicks(FieldOf(dialog), "AB");  // typing replaces the selection
    QTest::keyClick(FieldOf(dialog), Qt::Key_Return);
  });
  // Blocks until the lambda above has pressed Return, so every check in it has run by the time
  // this returns. `text` goes in as the offered value and comes out as the answer.
  EXPECT_TRUE(dialogs.AskText("Edit(Hex)", "00000013", text));
  EXPECT_EQ(text, "AB");
}

TEST(TextDialogTest, TypingStopsAt255Characters) {
  TQtDialogs dialogs;
  std::string text;
  WhenModal([](QWidget* dialog) {
    // More keys than the limit allows: the surplus must be dropped while the field stays usable,
    // so that Return still accepts what fitted.
    QTest::keyClicks(FieldOf(dialog), QString(300, u'x'));
    QTest::keyClick(FieldOf(dialog), Qt::Key_Return);
  });
  EXPECT_TRUE(dialogs.AskText("c", "p", text));
  EXPECT_EQ(text, std::string(TTextDialog::TypingLimit, 'x'));
}

TEST(TextDialogTest, LongerOfferedTextStaysWholeAndCannotGrow) {
  TQtDialogs dialogs;
  const std::string offered(400, 'A');
  std::string text = offered;
  WhenModal([](QWidget* dialog) {
    QLineEdit* field = FieldOf(dialog);
    // The field opens with its whole text selected. End drops that selection; otherwise the first
    // z would replace all 400 characters and there would be room to type.
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, "zz");  // no room: the field holds more than the limit already
    EXPECT_EQ(field->text().size(), 400);
    QTest::keyClick(field, Qt::Key_Return);
  });
  EXPECT_TRUE(dialogs.AskText("c", "p", text));
  EXPECT_EQ(text, offered);
}

TEST(TextDialogTest, EscapeCancelsAndLeavesTheText) {
  TQtDialogs dialogs;
  std::string text = "keep";
  WhenModal([](QWidget* dialog) {
    QTest::keyClicks(FieldOf(dialog), "other");
    QTest::keyClick(FieldOf(dialog), Qt::Key_Escape);
  });
  EXPECT_FALSE(dialogs.AskText("c", "p", text));
  // The field held "other" when Escape came, so this shows that the caller's string is written
  // only on acceptance.
  EXPECT_EQ(text, "keep");
}

TEST(TextDialogTest, TypedCharactersOutsideTheTableBecomeQuestionMarks) {
  TQtDialogs dialogs;
  std::string text;
  WhenModal([](QWidget* dialog) {
    FieldOf(dialog)->insert(QStringLiteral(u"€¥日"));
    QTest::keyClick(FieldOf(dialog), Qt::Key_Return);
  });
  EXPECT_TRUE(dialogs.AskText("c", "p", text));
  // One byte for each character: the euro sign becomes 0x80, the yen sign 0xA5, and the ideograph,
  // which has no byte in the table, a question mark.
  EXPECT_EQ(text, "\x80\xA5?");
}

// --- AskYesNo ---

struct TYesNoCase {
  const char* name;
  // Runs inside the question's event loop and must end with a key that answers it, or AskYesNo
  // does not return.
  std::function<void(QWidget*)> answer;
  bool result;
};

class YesNoTest : public ::testing::TestWithParam<TYesNoCase> {};

TEST_P(YesNoTest, OnlyNoAnswersFalse) {
  TQtDialogs dialogs;
  WhenModal([](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->text(), "Save Buffer?");
    // The Enter cases rest on this: Return presses the default button, so it must be Yes for them
    // to give true.
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
    GetParam().answer(dialog);
  });
  EXPECT_EQ(dialogs.AskYesNo("Save Buffer?"), GetParam().result);
}

// Escape and the window's close button leave the question open: only Yes or No answers it.
void StillOpenThen(QWidget* dialog, Qt::Key answer) {
  EXPECT_TRUE(dialog->isVisible());
  // Being visible is not enough: the dialog must still be the modal one, so that AskYesNo is still
  // waiting for the key sent next.
  EXPECT_EQ(QApplication::activeModalWidget(), dialog);
  QTest::keyClick(dialog, answer);
}

// A refused close is followed once by N and once by Y, so a dismissal that silently settled the
// result either way would fail one of the two.
INSTANTIATE_TEST_SUITE_P(
    Answers, YesNoTest,
    ::testing::Values(TYesNoCase{"Enter", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); },
                                 true},
                      TYesNoCase{"KeyY", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Y); }, true},
                      TYesNoCase{"KeyN", [](QWidget* d) { QTest::keyClick(d, Qt::Key_N); }, false},
                      TYesNoCase{"EscapeThenEnter",
                                 [](QWidget* d) {
                                   QTest::keyClick(d, Qt::Key_Escape);
                                   StillOpenThen(d, Qt::Key_Return);
                                 },
                                 true},
                      TYesNoCase{"ClosedThenN",
                                 [](QWidget* d) {
                                   // QWidget::close returns false when the widget refuses the
                                   // close event, so this checks the refusal itself, before the
                                   // visibility checks.
                                   EXPECT_FALSE(d->close());
                                   StillOpenThen(d, Qt::Key_N);
                                 },
                                 false},
                      TYesNoCase{"ClosedThenY",
                                 [](QWidget* d) {
                                   EXPECT_FALSE(d->close());
                                   StillOpenThen(d, Qt::Key_Y);
                                 },
                                 true}),
    CaseName());

// The real question in the window: Escape on the question that Quit or a scroll asks keeps the
// edit pending, and the Yes that follows writes it.
struct TEscapeCase {
  // Names the case in the test's name, where gtest takes only letters, digits and underscores.
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  bool onDump;  // the key goes to the dump, else to the window
  bool quits;
};

// FormTest is a fixture already, so only the parameter interface is added; TestWithParam would
// bring in a second ::testing::Test base.
class EscapeOnTheQuestionTest : public FormTest,
                                public ::testing::WithParamInterface<TEscapeCase> {};

TEST_P(EscapeOnTheQuestionTest, LeavesTheEditPendingUntilYes) {
  // Long enough for the dump to have further lines to page to, which the last check of the
  // PageDown case needs.
  const std::string path = dir.WriteCounting("data.bin", 2000);
  Start(path);
  TQtDialogs question;
  // Only the question is a real dialog here. The byte prompt that the click brings up takes its
  // scripted answer from TextAnswers, so the polling below can meet no modal dialog but the
  // question.
  dialogs.Question = &question;
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(0, 10);
  ASSERT_TRUE(form->State().Modified);
  bool asked = false;
  WhenModal([&](QWidget* dialog) {
    asked = true;
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Read from disk while the question is still open: Escape has written nothing and the first
    // byte is the original one.
    EXPECT_EQ(ReadAll(path)[0], Counting(1)[0]);
    StillOpenThen(dialog, Qt::Key_Return);
  });
  if (GetParam().onDump) {
    QTest::keyClick(form->Memo(), GetParam().key, GetParam().modifiers);
  } else {
    Key(GetParam().key, GetParam().modifiers);
  }
  // Without this the test would also pass if the edit were written with no question asked.
  EXPECT_TRUE(asked);
  EXPECT_EQ(ReadAll(path)[0], 0xEE);
  EXPECT_EQ(quitRequests, GetParam().quits ? 1 : 0);
  // After the Yes the action that raised the question must go on: Quit sends its one request, and
  // a page down leaves offset 0 behind.
  if (!GetParam().quits) {
    EXPECT_NE(TopLine(), "00000000");
  }
}

INSTANTIATE_TEST_SUITE_P(
    QuitAndScroll, EscapeOnTheQuestionTest,
    ::testing::Values(TEscapeCase{"Quit", Qt::Key_Q, Qt::ControlModifier, false, true},
                      TEscapeCase{"PageDown", Qt::Key_PageDown, Qt::NoModifier, true, false}),
    CaseName());

// --- ShowNotice and the error report ---

TEST(NoticeTest, CaptionQuibNoIconOneButton) {
  TQtDialogs dialogs;
  bool seen = false;
  WhenModal([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "QUIB");
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->text(), "Help me, please!");
    EXPECT_EQ(box->buttons().size(), 1);
    // Set only after the cast has succeeded, so the check after the call also fails if the lambda
    // left early at its ASSERT.
    seen = true;
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  dialogs.ShowNotice("Help me, please!");
  EXPECT_TRUE(seen);
}

TEST(NoticeTest, ErrorReportIsCriticalWithTheGivenCaption) {
  TQtDialogs dialogs;
  bool seen = false;
  WhenModal([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "data.bin");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->text(), "write: No space left on device.");
    EXPECT_EQ(box->buttons().size(), 1);
    seen = true;
    // A QMessageBox with a single button takes Escape as that button, so this closes the report as
    // Return closes the notice.
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  dialogs.ShowError("data.bin", "write: No space left on device.");
  EXPECT_TRUE(seen);
}

TEST(NoticeTest, TextsThatLookLikeHtmlShowAsTheyAre) {
  const struct {
    const char* name;
    std::function<void(TQtDialogs&)> show;
  } cases[] = {{"notice", [](TQtDialogs& d) { d.ShowNotice("<b>x</b>"); }},
               {"question", [](TQtDialogs& d) { d.AskYesNo("<b>x</b>"); }},
               {"error report", [](TQtDialogs& d) { d.ShowError("QUIB", "<b>x</b>"); }},
               {"prompt", [](TQtDialogs& d) {
                  std::string text;
                  d.AskText("Jump", "<b>x</b>", text);
                }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TQtDialogs dialogs;
    bool seen = false;
    WhenModal([&](QWidget* dialog) {
      // A dialog may hold other labels, so all of them are searched and only the one with the
      // tagged text counts.
      for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->text() != u"<b>x</b>") continue;
        // text() returns the source with its tags whatever the format, so only the format tells
        // how it is shown; Qt's default, AutoText, would render this one in bold.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        seen = true;
      }
      QTest::keyClick(dialog, Qt::Key_Escape);
      // The question takes no Escape for an answer.
      if (dialog->isVisible()) QTest::keyClick(dialog, Qt::Key_N);
    });
    c.show(dialogs);
    EXPECT_TRUE(seen);
  }
}

// A text of 200,000 characters (a language file's line can be that long): each dialog keeps it
// whole, wraps it and stays within the screen with its buttons there too.
TEST(LongTextTest, EachDialogFitsTheScreenAndKeepsTheWholeText) {
  std::string spaced(200000, 'x');
  // Blanks at 7, 15, 23 and so on up to the last index, 199,999, make 25,000 words of seven
  // letters. The other text has no blank at all and can only be broken inside a word.
  for (std::size_t i = 7; i < spaced.size(); i += 8) spaced[i] = ' ';
  const struct {
    const char* name;
    std::string text;
  } texts[] = {{"one word", std::string(200000, 'x')}, {"words", spaced}};
  const struct {
    const char* name;
    std::function<void(TQtDialogs&, const std::string&)> show;
  } dialogsShown[] = {
      {"notice", [](TQtDialogs& d, const std::string& t) { d.ShowNotice(t); }},
      {"question", [](TQtDialogs& d, const std::string& t) { EXPECT_TRUE(d.AskYesNo(t)); }},
      {"error report", [](TQtDialogs& d, const std::string& t) { d.ShowError("QUIB", t); }},
      {"prompt", [](TQtDialogs& d, const std::string& t) {
         std::string text = "12";
         EXPECT_TRUE(d.AskText("Jump", t, text));
       }}};
  for (const auto& text : texts) {
    for (const auto& shown : dialogsShown) {
      SCOPED_TRACE(std::string(shown.name) + ", " + text.name);
      TQtDialogs dialogs;
      bool seen = false;
      WhenModal([&](QWidget* dialog) {
        seen = true;
        // The area of the dialog's own screen without panels or taskbars. It is compared with
        // frameGeometry, which counts the window's title bar and borders too.
        const QRect screen = dialog->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(dialog->frameGeometry()))
            << "screen " << screen.width() << "x" << screen.height() << ", dialog "
            << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height();
        const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
        EXPECT_FALSE(buttons.isEmpty());
        for (const QPushButton* button : buttons) {
          // A hidden button has no meaningful place on the screen.
          if (!button->isVisible()) continue;
          // A button's geometry is relative to its parent, so it is mapped to global coordinates
          // before the comparison with the screen.
          const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
          EXPECT_TRUE(screen.contains(at)) << button->text().toStdString();
        }
        auto* field = dialog->findChild<QPlainTextEdit*>(QStringLiteral("LongText"));
        EXPECT_NE(field, nullptr);
        // Guarded by an if and not an ASSERT: leaving the lambda here would skip the Return below,
        // and the blocking call would not end.
        if (field != nullptr) {
          EXPECT_TRUE(field->isVisible());
          // A readable size: half the screen wide or more, a third of its height or more.
          EXPECT_GE(dialog->width(), screen.width() / 2) << dialog->width();
          EXPECT_GE(dialog->height(), screen.height() / 3) << dialog->height();
          // The field may hold line breaks that the text lacks. Neither text contains one, so
          // removing them hides no lost character, and the blanks are still compared.
          EXPECT_EQ(field->toPlainText().remove(u'\n'), QString::fromStdString(text.text));
        }
        // The prompt is not a message box; the cast gives null for it and this check is skipped.
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
          EXPECT_EQ(box->text().size(), 200000);
        }
        QTest::keyClick(dialog, Qt::Key_Return);
      });
      shown.show(dialogs, text.text);
      EXPECT_TRUE(seen);
    }
  }
}

// The prompt dialog of a long text asks for its size itself, from the screen, before it is
// shown: half the screen wide or more, two thirds of its height, all on the screen; shown, it has
// that size and its buttons and field lie inside it.
TEST(LongTextTest, ThePromptDialogAsksForAReadableSizeFromTheScreen) {
  // Built directly and not through TQtDialogs, whose call would block until the dialog closes, so
  // that its size can be read before it is shown.
  TTextDialog dialog(QStringLiteral("Jump"), QString(200000, u'x'), QStringLiteral("12"));
  const QRect screen = dialog.screen()->availableGeometry();
  const QSize asked = dialog.minimumSize();
  // Equal minimum and maximum mean a fixed size, so neither the layout nor the user can change it.
  EXPECT_EQ(dialog.maximumSize(), asked);
  EXPECT_GE(asked.width(), screen.width() / 2);
  EXPECT_LE(asked.width(), screen.width());
  // Multiplied before dividing, as integer division would lose more the other way round: a height
  // of 800 gives 1600 / 3 = 533, while 800 / 3 * 2 gives 532.
  EXPECT_EQ(asked.height(), screen.height() * 2 / 3);
  EXPECT_EQ(LongTextDialogSize(dialog), asked);
  dialog.CentreOnScreen();
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.size(), asked);
  for (const QWidget* part : dialog.findChildren<QWidget*>()) {
    // findChildren goes down to every level, but a widget's geometry is in its parent's
    // coordinates, so only direct children can be compared with the dialog's rectangle.
    if (!part->isVisible() || part->parentWidget() != &dialog) continue;
    EXPECT_TRUE(dialog.rect().contains(part->geometry())) << part->metaObject()->className();
  }
  dialog.reject();
}

// --- AskOpenFileName ---

TEST(OpenDialogTest, TypedNameIsChosenAndOfferedAgainNextTime) {
  TempDir dir;
  // The name has no dot on purpose: Qt matches *.* literally, so the filter has to reach the
  // dialog as a bare * for this file to be listed.
  const std::string path = dir.Write("no-extension", std::string("x"));
  TQtDialogs dialogs;
  WhenModal([&](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->windowTitle(), "Open");
    EXPECT_EQ(files->nameFilters(), QStringList{"All Files (*.*) (*)"});
    // The object name of the line edit inside Qt's own file dialog; a native platform dialog has
    // no such child to find.
    QLineEdit* name = files->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(path));
    QTest::keyClick(name, Qt::Key_Return);
  });
  std::string chosen;
  ASSERT_TRUE(dialogs.AskOpenFileName("Open", "All Files (*.*)|*.*", chosen));
  EXPECT_EQ(chosen, path);

  // The same TQtDialogs object opens the dialog a second time, as the name chosen before has to
  // carry over from one call to the next.
  WhenModal([&](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->selectedFiles(), QStringList{QString::fromStdString(path)});
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  std::string again = "unchanged";
  EXPECT_FALSE(dialogs.AskOpenFileName("Open", "All Files (*.*)|*.*", again));
  EXPECT_EQ(again, "unchanged");
}

// --- AskFont ---

TEST(FontDialogTest, OpensOnTheFontItIsGivenEachTime) {
  TQtDialogs dialogs;
  QFont given(QStringLiteral("DejaVu Sans Mono"), 11);
  WhenModal([](QWidget* dialog) {
    auto* fonts = qobject_cast<QFontDialog*>(dialog);
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts->currentFont().pointSize(), 11);
    EXPECT_EQ(fonts->currentFont().family(), QStringLiteral("DejaVu Sans Mono"));
    // Changed through the dialog's own setter, so that Return hands back 14 points in `given`,
    // which went in with 11.
    QFont larger = fonts->currentFont();
    larger.setPointSize(14);
    fonts->setCurrentFont(larger);
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  ASSERT_TRUE(dialogs.AskFont(given));
  EXPECT_EQ(given.pointSize(), 14);

  // Not the one chosen last: the one given now.
  WhenModal([](QWidget* dialog) {
    auto* fonts = qobject_cast<QFontDialog*>(dialog);
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts->currentFont().pointSize(), 12);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  // 12 points is neither the 11 offered first nor the 14 chosen, so the dialog can have it only
  // from this argument.
  QFont unchanged(QStringLiteral("DejaVu Sans Mono"), 12);
  EXPECT_FALSE(dialogs.AskFont(unchanged));
  EXPECT_EQ(unchanged.pointSize(), 12);
}

// The window's default font names an alias (Courier) that fontconfig resolves: the dialog opens
// on the family the window really shows, and OK without a change gives that same font.
TEST(FontDialogTest, OpensOnTheFamilyTheWindowShows) {
  TQtDialogs dialogs;
  QFont given = DefaultWindowFont();
  // QFont::family gives the name asked for, QFontInfo the family the system resolved it to; the
  // dialog must open on the second.
  const QString shown = QFontInfo(given).family();
  ASSERT_NE(shown, given.family());  // an alias, or the case shows nothing
  WhenModal([&shown](QWidget* dialog) {
    auto* fonts = qobject_cast<QFontDialog*>(dialog);
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts->currentFont().family(), shown);
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  ASSERT_TRUE(dialogs.AskFont(given));
  // Compared through QFontInfo again, so it holds whether the font comes back under the alias or
  // the resolved name.
  EXPECT_EQ(QFontInfo(given).family(), shown);
  EXPECT_TRUE(QFontInfo(given).fixedPitch());
  EXPECT_EQ(given.pointSize(), DefaultWindowFont().pointSize());
}

}  // namespace
}  // namespace quib::test
