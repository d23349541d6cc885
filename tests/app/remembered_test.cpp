// What the window remembers between runs, in a settings file of a scratch configuration folder:
// the size and place, the recent files and Open Recent, the font; nothing written when nothing
// changed, and a file that cannot be read or written never in the way.
#include <sys/stat.h>

#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/platform/command_line.h"
#include "app/form/settings.h"
#include "app/form/start_up.h"
#include "core/text/language_file.h"
#include "tests/app/form_fixture.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;

// The settings file's inode and modification time: a rewrite (a new file renamed over the old
// one) changes both.
struct TStamp {
  ino_t inode = 0;
  std::int64_t modified = 0;
  bool operator==(const TStamp&) const = default;
};
TStamp StampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return {info.st_ino, info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec};
}

class RememberedTest : public FormTest {
 protected:
  void SetUp() override { settingsFile = dir.File("config/quib/quib.conf"); }

  // Ends the run as Quit does, which writes what is to be remembered.
  void Quit() {
    Key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(form->IsShutDown());
    form.reset();
  }

  // The entries of Open Recent as they show when the menu opens.
  QStringList RecentEntries() {
    emit form->RecentMenu()->aboutToShow();
    QStringList texts;
    for (QAction* action : form->RecentMenu()->actions()) {
      if (action->isSeparator()) break;
      texts << action->text();
    }
    return texts;
  }
  void ChooseRecent(int index) {
    emit form->RecentMenu()->aboutToShow();
    form->RecentMenu()->actions().at(index)->trigger();
  }
};

TEST_F(RememberedTest, SizePlaceRecentFilesAndFontComeBackInTheNextRun) {
  const std::string a = dir.WriteCounting("a.bin", 100);
  const std::string b = dir.WriteCounting("b.bin", 200);
  Start(a);
  DropFiles({b});
  QFont chosen(QStringLiteral("DejaVu Sans Mono"), 15);
  dialogs.FontAnswers = {chosen};
  Key(Qt::Key_F, Qt::ControlModifier);
  form->setGeometry(60, 70, 700, 500);
  Quit();
  ASSERT_TRUE(std::filesystem::exists(settingsFile));
  EXPECT_EQ(TSettingsFile(QString::fromStdString(settingsFile)).Read().Geometry,
            QRect(60, 70, 700, 500));

  Start();
  EXPECT_THAT(form->RecentFiles().Names(), ElementsAre(b, a));
  EXPECT_EQ(form->WindowFont().family(), "DejaVu Sans Mono");
  EXPECT_EQ(form->WindowFont().pointSize(), 15);
  EXPECT_TRUE(form->RestoredGeometry());  // then Start gave it the size the test needs
  EXPECT_THAT(RecentEntries(), ElementsAre(QString::fromStdString(b), QString::fromStdString(a)));
}

TEST(FitOnScreenTest, MovesAndShrinksIntoTheScreen) {
  const QRect screen(0, 0, 1280, 800);
  const struct {
    const char* name;
    QRect wanted;
    QRect fitted;
  } cases[] = {
      {"inside", QRect(60, 70, 700, 500), QRect(60, 70, 700, 500)},
      {"larger than the screen", QRect(100, 50, 1920, 1100), QRect(0, 0, 1280, 800)},
      {"below the edge", QRect(100, 600, 700, 500), QRect(100, 300, 700, 500)},
      {"left of it", QRect(-300, 10, 700, 500), QRect(0, 10, 700, 500)},
      {"on a screen to the right", QRect(2000, 100, 700, 500), QRect(580, 100, 700, 500)},
      {"exactly the screen", screen, screen},
  };
  for (const auto& c : cases) EXPECT_EQ(FitOnScreen(c.wanted, screen), c.fitted) << c.name;
  // A screen that does not start at 0, 0 (a second output).
  EXPECT_EQ(FitOnScreen(QRect(0, 0, 3000, 3000), QRect(1280, 24, 1024, 744)),
            QRect(1280, 24, 1024, 744));
}

// A size remembered on a larger screen comes back inside this one.
TEST_F(RememberedTest, ARestoreLargerThanTheScreenFitsOnIt) {
  Start();
  const QRect available = form->screen()->availableGeometry();
  Quit();
  TRemembered larger;
  larger.Geometry = QRect(available.topLeft() + QPoint(40, 30), available.size() * 2);
  TSettingsFile(QString::fromStdString(settingsFile)).Write(larger);
  TFormOptions options;
  options.SettingsFile = settingsFile;
  TMainForm restored(dialogs, options);
  EXPECT_TRUE(restored.RestoredGeometry());
  EXPECT_TRUE(available.contains(restored.geometry()))
      << restored.geometry().x() << "," << restored.geometry().y() << " "
      << restored.geometry().width() << "x" << restored.geometry().height();
  EXPECT_EQ(restored.geometry().size(), available.size());
}

TEST_F(RememberedTest, TheStartUpOptionsPutTheFileInTheUsersConfigurationFolder) {
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
  const TFormOptions options = StartOptions(TCommandLine());
  qputenv("XDG_CONFIG_HOME", saved);
  EXPECT_EQ(options.SettingsFile, settingsFile);
}

TEST_F(RememberedTest, NothingIsWrittenWhenNothingChanged) {
  const std::string a = dir.WriteCounting("a.bin", 100);
  Start(a);
  Quit();
  const TStamp first = StampOf(settingsFile);
  ASSERT_NE(first.inode, 0u);

  // The same file again (already first), the same size: the run changes nothing.
  Start(a);
  ChooseRecent(0);
  dialogs.FontAnswers = {std::nullopt};
  Key(Qt::Key_F, Qt::ControlModifier);
  Quit();
  EXPECT_EQ(StampOf(settingsFile), first);
}

TEST_F(RememberedTest, AMissingRecentFileShowsAsMissingAndLeavesTheListWhenChosen) {
  const std::string a = dir.WriteCounting("a.bin", 100);
  const std::string b = dir.WriteCounting("b.bin", 200);
  Start(a);
  DropFiles({b});
  std::filesystem::remove(a);
  EXPECT_THAT(RecentEntries(),
              ElementsAre(QString::fromStdString(b), QString::fromStdString(a) + " (missing)"));

  ChooseRecent(1);
  EXPECT_THAT(dialogs.Notices, ElementsAre("File Not Found"));
  EXPECT_THAT(form->RecentFiles().Names(), ElementsAre(b));
  EXPECT_THAT(RecentEntries(), ElementsAre(QString::fromStdString(b)));

  form->MenuAction(TMenuItem::miClearRecent)->trigger();
  EXPECT_TRUE(RecentEntries().isEmpty());
  EXPECT_FALSE(form->MenuAction(TMenuItem::miClearRecent)->isEnabled());
  // Cleared is remembered at once, before the run ends.
  form.reset();
  Start();
  EXPECT_TRUE(form->RecentFiles().Names().empty());
}

TEST_F(RememberedTest, ALanguageFileFontKeepsItsSay) {
  languageFile = dir.Write("QUIB.LNG", std::string("DejaVu Sans\r\n10\r\n0\r\n"));
  Start();
  dialogs.FontAnswers = {QFont(QStringLiteral("DejaVu Sans Mono"), 20)};
  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(form->WindowFont().pointSize(), 20);
  Quit();

  Start();
  EXPECT_EQ(form->WindowFont().family(), "DejaVu Sans");
  EXPECT_EQ(form->WindowFont().pointSize(), 10);
  form.reset();
  // Without the language file the chosen font was never remembered either.
  languageFile.clear();
  Start();
  EXPECT_NE(form->WindowFont().pointSize(), 20);
}

TEST_F(RememberedTest, ASettingsFileThatCannotBeReadOrWrittenIsIgnored) {
  const std::string a = dir.WriteCounting("a.bin", 100);
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a folder in its place", [&] { std::filesystem::create_directories(settingsFile); }},
      {"a file in place of its folder",
       [&] {
         std::filesystem::create_directories(dir.File("config"));
         dir.Write("config/quib", std::string("not a folder"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.File("config"));
    c.make();
    Start(a);
    EXPECT_EQ(form->State().FileLength, 100);
    EXPECT_THAT(form->RecentFiles().Names(), ElementsAre(a));
    Quit();
    EXPECT_TRUE(dialogs.Errors.empty());
    EXPECT_TRUE(dialogs.Notices.empty());
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("config/quib")));
}

}  // namespace
}  // namespace quib::test
