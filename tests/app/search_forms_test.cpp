// The search dialogs' forms and options from the window: Match case and the text's encodings,
// Search(Number) with the inspector's types, each forward, backward, in Find All and in the
// view's marks; the search kept inside the selection at its edges; the patterns remembered.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/search_dialog.h"
#include "app/form/find_all_dock.h"
#include "tests/app/form_fixture.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

// 0x200 bytes of '.' with `bytes` at each of `offsets`.
Bytes Put(const Bytes& bytes, const std::vector<std::size_t>& offsets) {
  Bytes file(0x200, '.');
  for (const std::size_t at : offsets) {
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return file;
}
Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

class SearchFormsTest : public FormTest {
 protected:
  void DumpKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(form->Memo(), static_cast<Qt::Key>(key), modifiers);
  }
  // The matches Find All lists now.
  std::vector<TFileOffset> Listed() {
    Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    std::vector<TFileOffset> offsets;
    const TMatchModel& model = *form->FindAll()->Model();
    for (int row = 0; row < model.rowCount(); ++row) offsets.push_back(model.OffsetAt(row));
    return offsets;
  }
  // Search(Number) has no key: its menu item.
  void SearchNumber() { form->MenuAction(TMenuItem::miSearchNumber)->trigger(); }
};

const struct TFormCase {
  const char* name;
  Bytes file;
  TSearchForm form;  // Search(String) or Search(Number)
  std::function<void(TSearchQuestion&)> answer;
  std::size_t length;  // of a match
} FormCases[] = {
    {"text in either case", Put(Text("aBc"), {0x23, 0x80, 0x150}), TSearchForm::String,
     [](TSearchQuestion& q) {
       q.Text = "ABC";
       q.MatchCase = false;
     },
     3},
    {"text in UTF-16 LE", Put({'H', 0, 'i', 0}, {0x23, 0x80, 0x150}), TSearchForm::String,
     [](TSearchQuestion& q) {
       q.Text = "Hi";
       q.Encoding = TTextEncoding::Utf16Le;
     },
     4},
    {"text in UTF-16 BE", Put({0, 'H', 0, 'i'}, {0x23, 0x80, 0x150}), TSearchForm::String,
     [](TSearchQuestion& q) {
       q.Text = "Hi";
       q.Encoding = TTextEncoding::Utf16Be;
     },
     4},
    {"text in UTF-8", Put({0xC3, 0xA9}, {0x23, 0x80, 0x150}), TSearchForm::String,
     [](TSearchQuestion& q) {
       q.Text = "\xE9";  // é in the code page
       q.Encoding = TTextEncoding::Utf8;
     },
     2},
    {"Int32 LE", Put({0xD2, 0x04, 0, 0}, {0x23, 0x80, 0x150}), TSearchForm::Number,
     [](TSearchQuestion& q) {
       q.Text = "1234";
       q.NumberType = {TInspectorKind::Int32, TByteOrder::Little};
     },
     4},
    {"UInt16 BE", Put({0x12, 0x34}, {0x23, 0x80, 0x150}), TSearchForm::Number,
     [](TSearchQuestion& q) {
       q.Text = "4660";
       q.NumberType = {TInspectorKind::UInt16, TByteOrder::Big};
     },
     2},
    {"Float64 LE", Put({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, {0x23, 0x80, 0x150}), TSearchForm::Number,
     [](TSearchQuestion& q) {
       q.Text = "1.5";
       q.NumberType = {TInspectorKind::Float64, TByteOrder::Little};
     },
     8},
    {"Int8", Put({0xFF}, {0x23, 0x80, 0x150}), TSearchForm::Number,
     [](TSearchQuestion& q) {
       q.Text = "-1";
       q.NumberType = {TInspectorKind::Int8, TByteOrder::Little};
     },
     1},
};

// Each form finds its three matches at 0x23, 0x80 and 0x150 forward, backward and in Find All,
// and the view marks those it shows; nothing else in the file is one.
TEST_F(SearchFormsTest, EachFormSearchesBothWaysListsAndMarksItsMatches) {
  Start();
  for (const TFormCase& c : FormCases) {
    SCOPED_TRACE(c.name);
    dialogs.FileAnswers = {dir.Write(std::string(c.name) + ".bin", c.file)};
    Key(Qt::Key_O, Qt::ControlModifier);
    dialogs.SearchAnswers = {AcceptSearch(c.answer)};
    if (c.form == TSearchForm::Number) {
      SearchNumber();
    } else {
      Key(Qt::Key_F2);
    }
    const auto length = static_cast<TFileOffset>(c.length);
    ASSERT_EQ(TopLine(), "00000020");
    EXPECT_EQ(form->Memo()->Mark(), (TByteRun{3, length}));
    EXPECT_EQ(form->Memo()->EveryMatch(), (std::vector<TByteRun>{{3, length}, {0x60, length}}));
    Key(Qt::Key_F3);
    EXPECT_EQ(TopLine(), "00000080");
    Key(Qt::Key_F3);
    EXPECT_EQ(TopLine(), "00000150");
    Key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(TopLine(), "00000080");
    EXPECT_THAT(Listed(), ElementsAre(0x23, 0x80, 0x150));
    EXPECT_TRUE(dialogs.Notices.empty());
  }
}

// Match case on takes the letters as typed; a number that is no value of its type is refused
// and the pattern stays.
TEST_F(SearchFormsTest, MatchCaseAndARefusedNumber) {
  Start(dir.Write("data.bin", Put(Text("abc"), {0x23, 0x80})));
  dialogs.SearchAnswers = {AcceptSearch([](TSearchQuestion& q) { q.Text = "ABC"; })};
  Key(Qt::Key_F2);
  EXPECT_TRUE(dialogs.SearchCalls.back().MatchCase) << "on, unless it was turned off";
  EXPECT_THAT(dialogs.Notices, ElementsAre("Not Found"));
  dialogs.SearchAnswers = {AcceptSearch([](TSearchQuestion& q) {
    q.Text = "ABC";
    q.MatchCase = false;
  })};
  Key(Qt::Key_F2);
  EXPECT_EQ(TopLine(), "00000020");
  dialogs.SearchAnswers = {AcceptSearch([](TSearchQuestion& q) { q.Text = "abc"; })};
  Key(Qt::Key_F2);
  EXPECT_FALSE(dialogs.SearchCalls.back().MatchCase) << "the box as it was left";
  EXPECT_EQ(dialogs.SearchCalls.back().Text, "ABC");

  dialogs.SearchAnswers = {AcceptSearch([](TSearchQuestion& q) {
    q.Text = "300";
    q.NumberType = {TInspectorKind::UInt8, TByteOrder::Little};
  })};
  SearchNumber();
  EXPECT_EQ(dialogs.SearchCalls.back().Caption, "Search(Number)");
  EXPECT_EQ(dialogs.SearchCalls.back().Prompt, "Input Number");
  EXPECT_EQ(dialogs.Notices.back(), "300 is not a value of the type UInt8");
  EXPECT_EQ(form->State().PatternLength, 3) << "the pattern stays";
}

// The box keeps the searches inside the selection: a match at its first byte (in the top line)
// and one ending at its last byte are found, one crossing its end and those outside are not;
// Search Next, Previous and Find All keep inside until a pattern is set without the box.
TEST_F(SearchFormsTest, InTheSelectionKeepsEverySearchInsideItsEdges) {
  Start(dir.Write("data.bin", Put(Text("AA"), {0x10, 0x20, 0x5E, 0x5F, 0x70})), 10);
  dialogs.TextAnswers = {Accept("0x20")};
  Key(Qt::Key_G, Qt::ControlModifier);
  ASSERT_EQ(TopLine(), "00000020");
  for (int i = 0; i < 4; ++i) DumpKey(Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(form->Editor().Selection(), (std::optional<TByteRun>{{0x20, 0x40}}));
  dialogs.SearchAnswers = {AcceptSearch([](TSearchQuestion& q) {
    q.Text = "AA";
    q.InSelection = true;
  })};
  Key(Qt::Key_F2);
  EXPECT_TRUE(dialogs.SearchCalls.back().SelectionActive);
  EXPECT_FALSE(dialogs.SearchCalls.back().InSelection) << "off until it is checked";
  EXPECT_EQ(TopLine(), "00000020");
  EXPECT_EQ(form->Memo()->Mark(), (TByteRun{0, 2}));
  Key(Qt::Key_F3);
  EXPECT_EQ(TopLine(), "00000050");
  EXPECT_EQ(form->Memo()->Mark(), (TByteRun{0xE, 2}));
  Key(Qt::Key_F3);
  EXPECT_THAT(dialogs.Notices, ElementsAre("Not Found"));
  Key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(TopLine(), "00000020");
  EXPECT_THAT(Listed(), ElementsAre(0x20, 0x5E));

  // Without a selection the box is not offered, and the search is the whole file's again.
  dialogs.SearchAnswers = {AcceptSearch([](TSearchQuestion& q) { q.Text = "AA"; })};
  Key(Qt::Key_F2);
  EXPECT_FALSE(dialogs.SearchCalls.back().SelectionActive);
  EXPECT_THAT(Listed(), ElementsAre(0x10, 0x20, 0x5E, 0x5F, 0x70));
}

class RememberedPatternsTest : public SearchFormsTest {
 protected:
  void SetUp() override { settingsFile = dir.File("config/quib/quib.conf"); }
  void Search(int key, const std::string& text) {
    dialogs.SearchAnswers = {AcceptSearch([text](TSearchQuestion& q) { q.Text = text; })};
    Key(key);
  }
};

// Each form offers its own last patterns, newest first, each once, at most twenty, and they
// come back in the next run from the settings file.
TEST_F(RememberedPatternsTest, NewestFirstEachOnceTwentyAtMostAndKeptForTheNextRun) {
  Start(dir.Write("data.bin", Bytes(0x100, 0)));
  Search(Qt::Key_F1, "AA");
  Search(Qt::Key_F1, "BB");
  Search(Qt::Key_F2, "text");
  Search(Qt::Key_F1, "AA");
  Search(Qt::Key_F1, "CC");
  EXPECT_THAT(dialogs.SearchCalls.back().Remembered, ElementsAre("AA", "BB"));
  EXPECT_THAT(dialogs.SearchCalls[3].Remembered, ElementsAre("BB", "AA"));
  std::vector<std::string> hex = {"CC", "AA", "BB"};
  for (int i = 0; i < 20; ++i) {
    const std::string text = "1" + std::to_string(i);
    Search(Qt::Key_F1, text);
    hex.insert(hex.begin(), text);
  }
  hex.resize(20);
  Search(Qt::Key_F2, "more text");
  EXPECT_THAT(dialogs.SearchCalls.back().Remembered, ElementsAre("text"));
  Key(Qt::Key_Q, Qt::ControlModifier);
  ASSERT_TRUE(form->IsShutDown());
  form.reset();

  dialogs.SearchCalls.clear();
  Start(dir.Write("data.bin", Bytes(0x100, 0)));
  dialogs.SearchAnswers = {TSearchAnswer{}, TSearchAnswer{}};
  Key(Qt::Key_F1);
  Key(Qt::Key_F2);
  ASSERT_EQ(dialogs.SearchCalls.size(), 2u);
  EXPECT_EQ(dialogs.SearchCalls[0].Remembered, hex);
  EXPECT_THAT(dialogs.SearchCalls[1].Remembered, ElementsAre("more text", "text"));
}

// The real dialog shows the options of its form and gives back what it holds.
TEST(SearchDialogTest, ShowsTheOptionsOfItsFormAndAnswersWithThem) {
  TSearchQuestion question;
  question.Form = TSearchForm::String;
  question.Caption = "Search(String)";
  question.Prompt = "Input String";
  question.Text = "abc";
  question.Remembered = {"abc", "older"};
  question.SelectionActive = false;
  {
    TSearchDialog dialog(question);
    EXPECT_EQ(dialog.windowTitle(), "Search(String)");
    EXPECT_EQ(dialog.Pattern()->currentText(), "abc");
    ASSERT_EQ(dialog.Pattern()->count(), 2);
    EXPECT_EQ(dialog.Pattern()->itemText(1), "older");
    ASSERT_NE(dialog.MatchCase(), nullptr);
    EXPECT_TRUE(dialog.MatchCase()->isChecked());
    ASSERT_NE(dialog.Encoding(), nullptr);
    EXPECT_EQ(dialog.Encoding()->count(), 4);
    EXPECT_EQ(dialog.NumberType(), nullptr);
    EXPECT_FALSE(dialog.InSelection()->isEnabled());
    dialog.Pattern()->setCurrentIndex(1);
    dialog.MatchCase()->setChecked(false);
    dialog.Encoding()->setCurrentIndex(3);
    dialog.Answer(question);
  }
  EXPECT_EQ(question.Text, "older");
  EXPECT_FALSE(question.MatchCase);
  EXPECT_EQ(question.Encoding, TTextEncoding::Utf16Be);

  question.Form = TSearchForm::Number;
  question.SelectionActive = true;
  question.Text = "1234";
  question.NumberType = {TInspectorKind::UInt16, TByteOrder::Big};
  TSearchDialog dialog(question);
  EXPECT_EQ(dialog.MatchCase(), nullptr);
  ASSERT_NE(dialog.NumberType(), nullptr);
  EXPECT_EQ(dialog.NumberType()->count(), static_cast<int>(NumberFields().size()));
  EXPECT_EQ(dialog.NumberType()->currentText(), "UInt16 BE");
  EXPECT_TRUE(dialog.InSelection()->isEnabled());
  dialog.NumberType()->setCurrentIndex(0);
  dialog.InSelection()->setChecked(true);
  dialog.Answer(question);
  EXPECT_EQ(question.NumberType, NumberFields().front());
  EXPECT_TRUE(question.InSelection);
}

}  // namespace
}  // namespace quib::test
