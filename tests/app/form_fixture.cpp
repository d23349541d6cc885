/*
 * Runs a real TMainForm for the window tests and turns short calls into the resizes, clicks, drags
 * and keys a user would make. Start has to come first, after the test has set the file, language
 * and clock fields, because it copies them into the form's options once. The input helpers then
 * act on the form, and the reading helpers take the text back from its dump. Assertions in these
 * helpers end only the helper, so a test carries on after one fails.
 */
#include "tests/app/form_fixture.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "app/platform/app_title.h"
#include "app/platform/code_page.h"
#include "core/page/dump_layout.h"

namespace quib::test {

std::vector<std::uint8_t> Counting(std::int64_t length) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = CountingByte(static_cast<std::int64_t>(i));
  }
  return bytes;
}

std::string AppTitle() {
  return FromQString(QGuiApplication::applicationDisplayName());
}

// Also called by tests in mid-run. The form goes while the dialogs and counters it refers to still
// exist; the counters keep their values.
void FormTest::TearDown() {
  form.reset();
  SetApplicationTitle(nullptr, QString());
}

void FormTest::Start(std::optional<std::string> argument, int lines) {
  SetApplicationTitle(nullptr, QStringLiteral("QUIB"));
  TFormOptions options;
  options.LanguageFile = languageFile.empty() ? dir.File("absent/QUIB.LNG") : languageFile;
  options.UserLanguageFile = userLanguageFile;
  options.SettingsFile = settingsFile;
  options.FileArgument = std::move(argument);
  // Both callbacks only record the request, so the test process lives on. They capture the
  // fixture, which must outlive the form.
  options.RequestQuit = [this] { ++quitRequests; };
  options.EndBySignal = [this](int signalNumber) { endedBySignal.push_back(signalNumber); };
  options.Files = files;
  options.FrameClock = clock;
  // On a second Start the new form is built before the old one is destroyed.
  form = std::make_unique<TMainForm>(dialogs, std::move(options));
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  ShowLines(lines);
}

void FormTest::ShowLines(int lines) {
  ResizeViewport(6 + lines * form->LineHeight());
  ASSERT_EQ(form->State().ViewSize, lines * 16);
}

void FormTest::ResizeViewport(int height) {
  // The width first: it decides whether the dump has a horizontal scroll bar below its lines.
  form->resize(900, form->height());
  QCoreApplication::processEvents();
  // Measured after the events have run, when the layout has settled. With a form 600 high, a
  // central widget of 540 and a memo 4 higher than its viewport, a height of 166 asks for 60 + 4 +
  // 166 = 230.
  const int chrome = form->height() - form->CentralWidget()->height();
  const int memoFrame = form->Memo()->height() - form->Memo()->viewport()->height();
  form->resize(900, chrome + memoFrame + height);
  QCoreApplication::processEvents();
  ASSERT_EQ(form->Memo()->viewport()->height(), height);
}

QStringList FormTest::DumpLines() const {
  QStringList lines;
  for (int i = 0; i < form->Memo()->LineCount(); ++i) lines << form->Memo()->LineText(i);
  return lines;
}

std::string FormTest::TopLine() const {
  const QStringList lines = DumpLines();
  return lines.isEmpty() ? std::string() : lines.front().left(8).toStdString();
}

QString FormTest::LineFor(const std::vector<std::uint8_t>& bytes, std::int32_t offset) {
  // The last line may be short: 300 bytes at offset 288 give 12. The offset must lie inside the
  // bytes, or the count is not positive.
  const auto count = std::min<std::int32_t>(16, static_cast<std::int32_t>(bytes.size()) - offset);
  return ToQString(FormatDumpLine(offset, bytes.data() + offset, count));
}

void FormTest::ClickAt(int line, int column) {
  // Line LineCount() is the empty one behind the last line break.
  ASSERT_LE(line, form->Memo()->LineCount()) << "no dump line " << line;
  const QRect caret = form->Memo()->CaretRect(line, column);
  QTest::mouseClick(form->Memo()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(caret.left() + 1, caret.center().y()));
}

void FormTest::DropFiles(const std::vector<std::string>& paths) {
  QMimeData data;
  QList<QUrl> urls;
  // As a file manager sends them: the name's bytes, percent-encoded.
  for (const std::string& path : paths) {
    // The slash is exempt so that the path keeps its separators, while "a b%" becomes "a%20b%25".
    urls << QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
  }
  data.setUrls(urls);
  // Qt delivers a drop only to the widget that accepted the drag's entering.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &drop);
}

void FormTest::Key(int key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(form.get(), static_cast<Qt::Key>(key), modifiers);
}

}  // namespace quib::test
