// Edit > Replace in the window: the dialog's buttons, the questions they lead to through the
// dialogs, and the file on the disk afterwards; the real dialog's fields and buttons.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <string>
#include <vector>

#include "app/dialogs/replace_dialog.h"
#include "tests/app/form_fixture.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

// `length` bytes of '.', with `text` at each of `offsets`.
Bytes Dots(std::size_t length, const std::string& text, const std::vector<std::size_t>& offsets) {
  Bytes bytes(length, '.');
  for (const std::size_t at : offsets) {
    // Overwrites in place without a bounds check: each offset plus the text's length must stay
    // within `length`, as 0x100 + 2 does in 300.
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return bytes;
}

TReplaceAnswer Press(TReplaceChoice choice, TTextKind kind, std::string pattern,
                     std::string replacement) {
  // The number field is left at its default, so these answers always search for text or hex bytes.
  return {choice, TReplaceTexts{kind, std::move(pattern), std::move(replacement)}};
}

TEST_F(FormTest, ReplaceAllAsksWritesSaysHowManyAndItsUndoAsksAndWritesBack) {
  // The middle offset is 0x31, so one match starts at an odd address; the expected bytes below
  // spell it that way.
  const Bytes original = Dots(300, "\xCA\xFE", {0x10, 0x11 + 0x20, 0x100});
  const std::string path = dir.Write("data.bin", original);
  Start(path);
  dialogs.ReplaceAnswers = {Press(TReplaceChoice::ReplaceAll, TTextKind::Hex, "CA FE", "BE EF")};
  dialogs.YesNoAnswers = {true};
  Key(Qt::Key_R, Qt::ControlModifier);
  // The dialog opens again after Replace All, and Close (no answer left) ends it.
  EXPECT_THAT(dialogs.Log, ElementsAre("AskReplace(Replace)", "AskYesNo(Replace 3 matches?)",
                                       "ShowNotice(Replaced 3 matches.)", "AskReplace(Replace)"));
  // Replace All writes to the disk itself and leaves no pending edit, which is why the file has
  // changed while Modified is false.
  EXPECT_EQ(ReadAll(path), Dots(300, "\xBE\xEF", {0x10, 0x31, 0x100}));
  EXPECT_FALSE(form->State().Modified);
  // Entry 1 is what the second opening was given: the texts of the first answer, not empty fields.
  EXPECT_EQ(dialogs.ReplaceOffered.at(1).Pattern, "CA FE");
  EXPECT_EQ(dialogs.ReplaceOffered.at(1).Replacement, "BE EF");
  EXPECT_TRUE(form->MenuAction(TMenuItem::miUndo)->text().contains("replace all"));

  // The first yes is used up by now, so the undo needs an answer of its own, and the empty log
  // shows its question alone.
  dialogs.Log.clear();
  dialogs.YesNoAnswers = {true};
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_THAT(dialogs.Log,
              ElementsAre("AskYesNo(Undo Replace All: write the old bytes of 3 matches back?)"));
  EXPECT_EQ(ReadAll(path), original);
}

// Matches lie at 0 and 0x40. The one at 0 turns into "xy" in the buffer only; going on to 0x40
// leaves that page, so the yes to Save Buffer is what brings "xy" to the disk. The match at 0x40
// is shown but stays "AB".
TEST_F(FormTest, ReplaceAtTheCursorIsAPendingEditAndTheNextMatchAsksAboutItFirst) {
  const std::string path = dir.Write("data.bin", Dots(300, "AB", {0, 0x40}));
  Start(path);
  dialogs.ReplaceAnswers = {Press(TReplaceChoice::Replace, TTextKind::String, "AB", "xy")};
  dialogs.YesNoAnswers = {true};
  Key(Qt::Key_R, Qt::ControlModifier);
  // The match at the cursor became a pending edit; the next match's view move asked about it.
  EXPECT_THAT(dialogs.Log,
              ElementsAre("AskReplace(Replace)", "AskYesNo(Save Buffer?)", "AskReplace(Replace)"));
  EXPECT_EQ(TopLine(), "00000040");
  Bytes expected = Dots(300, "AB", {0x40});
  expected[0] = 'x';
  expected[1] = 'y';
  EXPECT_EQ(ReadAll(path), expected);
}

// Each case presses Replace and then Replace All. Both are refused with the same notice and the
// dialog opens again after each, hence three openings. The read-only case uses 41 and 42, which
// are equally long, so that length cannot be the reason for its refusal.
TEST_F(FormTest, ReplaceRefusesAReadOnlyFileAndAReplacementOfAnotherLength) {
  const struct {
    const char* name;
    bool readOnly;
    TReplaceTexts texts;
    const char* notice;
  } cases[] = {
      {"longer",
       false,
       {TTextKind::String, "A", "BC"},
       "ShowNotice(The replacement must be as long as the pattern (1 bytes, not 2): QUIB keeps "
       "the file's length)"},
      {"read-only",
       true,
       {TTextKind::Hex, "41", "42"},
       "ShowNotice(The file is open read-only: nothing can be replaced)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The window of the case before ends first, so nothing it does on closing can reach the fresh
    // log.
    form.reset();
    dialogs = TScriptedDialogs();
    if (c.readOnly) {
      // Nothing in this loop sets these back, so a case that needs a writable file has to come
      // before the read-only one.
      faulty.RefuseWriteOpen();
      files = &faulty;
    }
    const std::string path = dir.Write("data.bin", Dots(100, "A", {5}));
    Start(path);
    dialogs.ReplaceAnswers = {{TReplaceChoice::Replace, c.texts},
                              {TReplaceChoice::ReplaceAll, c.texts}};
    Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_THAT(dialogs.Log, ElementsAre("AskReplace(Replace)", c.notice, "AskReplace(Replace)",
                                         c.notice, "AskReplace(Replace)"));
    EXPECT_EQ(ReadAll(path), Dots(100, "A", {5}));
    EXPECT_FALSE(form->State().Modified);
  }
}

TEST(ReplaceDialogTest, ItsButtonsSayWhichClosedItAndTheFieldsComeBack) {
  const struct {
    const char* button;
    TReplaceChoice choice;
  } cases[] = {
      {"Replace", TReplaceChoice::Replace},
      {"ReplaceAll", TReplaceChoice::ReplaceAll},
      {"Close", TReplaceChoice::Close},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    TReplaceDialog dialog(QStringLiteral("Replace"), QStringLiteral("Rep&lace"),
                          {TTextKind::Hex, "CA FE", "00 00"});
    // The fields are found by object name, so renaming one in the dialog makes findChild return
    // null here. The pattern is left alone to show that it comes back as offered even when the
    // kind changes.
    dialog.findChild<QLineEdit*>(QStringLiteral("Replacement"))->setText(QStringLiteral("be ef"));
    dialog.findChild<QRadioButton*>(QStringLiteral("Text"))->setChecked(true);
    // exec() blocks until the dialog closes, so the click is queued beforehand and runs once
    // exec's event loop has started.
    QTimer::singleShot(0, &dialog, [&dialog, &c] {
      dialog.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
    });
    dialog.exec();
    EXPECT_EQ(dialog.Choice(), c.choice);
    const TReplaceTexts texts = dialog.Texts();
    EXPECT_EQ(texts.Kind, TTextKind::String);
    EXPECT_EQ(texts.Pattern, "CA FE");
    EXPECT_EQ(texts.Replacement, "be ef");
    EXPECT_FALSE(texts.Number);
  }
}

TEST(ReplaceDialogTest, ANumbersFieldIsOfferedAndComesBack) {
  // The offered kind is Hex, but a number field given along with it wins: the dialog opens with
  // the field list enabled and this entry chosen.
  const TInspectorField field{TInspectorKind::Int32, TByteOrder::Big};
  TReplaceDialog dialog(QStringLiteral("Replace"), QStringLiteral("Rep&lace"),
                        {TTextKind::Hex, "1", "2", field});
  auto* fields = dialog.findChild<QComboBox*>(QStringLiteral("Field"));
  EXPECT_TRUE(fields->isEnabled());
  EXPECT_EQ(fields->currentText(), QStringLiteral("Int32 BE"));
  EXPECT_EQ(dialog.Texts().Number, field);
  // Every integer and float field, both orders, and nothing else.
  EXPECT_EQ(fields->count(), 18);
  fields->setCurrentIndex(0);
  EXPECT_EQ(dialog.Texts().Number, (TInspectorField{TInspectorKind::Int8, TByteOrder::Little}));
  // The list keeps its entry while disabled, so Texts() must go by the checked button and not by
  // the list.
  dialog.findChild<QRadioButton*>(QStringLiteral("Hex"))->setChecked(true);
  EXPECT_FALSE(fields->isEnabled());
  EXPECT_FALSE(dialog.Texts().Number);
}

}  // namespace
}  // namespace quib::test
