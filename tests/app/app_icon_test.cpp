// The application icon: every size of the list is in the resource file, and a file is read only
// when a pixmap of its size is first asked for.
#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>
#include <QSize>

#include "app/platform/app_icon.h"

namespace quib::test {
namespace {

const QString Pattern = QStringLiteral(":/icons/quib-%1.png");

TEST(AppIconTest, EverySizeOfTheListIsAPictureOfThatSize) {
  const QIcon icon = ApplicationIcon();
  const QList<QSize> sizes = icon.availableSizes();
  ASSERT_FALSE(sizes.isEmpty());
  for (const QSize& size : sizes) {
    SCOPED_TRACE(size.width());
    EXPECT_EQ(size.width(), size.height());
    const QPixmap shown = icon.pixmap(size);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), size);
    // The file itself, not a scaled neighbour.
    EXPECT_EQ(QPixmap(Pattern.arg(size.width())).size(), size);
  }
}

struct TRequest {
  QSize asked;
  QSize shown;
  int filesRead;  // after this request and those before it
};

TEST(AppIconTest, ReadsOnlyTheFilesOfTheSizesAskedFor) {
  TLazyIconEngine engine(Pattern, {64, 16, 32});
  EXPECT_EQ(engine.FilesRead(), 0);
  EXPECT_EQ(engine.availableSizes(QIcon::Normal, QIcon::Off),
            (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(64, 64)}));
  EXPECT_EQ(engine.actualSize(QSize(20, 20), QIcon::Normal, QIcon::Off), QSize(20, 20));
  EXPECT_EQ(engine.FilesRead(), 0);

  const TRequest requests[] = {
      {QSize(32, 32), QSize(32, 32), 1},
      {QSize(20, 20), QSize(20, 20), 1},  // the 32 file, scaled down
      {QSize(16, 16), QSize(16, 16), 2},
      {QSize(48, 24), QSize(24, 24), 3},    // the 64 file, to fit the smaller side
      {QSize(500, 500), QSize(64, 64), 3},  // never scaled up
      {QSize(32, 32), QSize(32, 32), 3},
  };
  for (const TRequest& request : requests) {
    SCOPED_TRACE(request.asked.width());
    const QPixmap shown = engine.pixmap(request.asked, QIcon::Normal, QIcon::Off);
    EXPECT_EQ(shown.size(), request.shown);
    EXPECT_EQ(engine.FilesRead(), request.filesRead);
  }
  EXPECT_TRUE(engine.pixmap(QSize(0, 0), QIcon::Normal, QIcon::Off).isNull());
  EXPECT_EQ(engine.pixmap(QSize(16, 16), QIcon::Disabled, QIcon::Off).size(), QSize(16, 16));
}

TEST(AppIconTest, AMissingFileGivesANullPixmap) {
  TLazyIconEngine engine(QStringLiteral(":/icons/absent-%1.png"), {16});
  EXPECT_TRUE(engine.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).isNull());
  TLazyIconEngine none(Pattern, {});
  EXPECT_TRUE(none.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).isNull());
  EXPECT_TRUE(none.availableSizes(QIcon::Normal, QIcon::Off).isEmpty());
}

}  // namespace
}  // namespace quib::test
