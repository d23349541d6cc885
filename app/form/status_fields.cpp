#include "app/form/status_fields.h"

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <climits>
#include <utility>

#include "app/platform/code_page.h"
#include "core/text/messages.h"
#include "core/search/search_progress.h"

namespace quib {

TStatusFields::TStatusFields(QStatusBar* bar, TFrameClock clock) : clock_(std::move(clock)) {
  // Plain text only: a message from the language file must not turn into markup.
  const auto label = [bar](const char* name) {
    auto* made = new QLabel(bar);
    made->setObjectName(QString::fromLatin1(name));
    made->setTextFormat(Qt::PlainText);
    return made;
  };
  cursorLabel_ = label("ByteAtCursor");
  byteLabel_ = label("ByteUnderPointer");
  overwriteLabel_ = label("OverwriteMark");
  overwriteLabel_->setText(QString::fromLatin1(FixedText(TFixedText::ftOverwrite)));
  readOnlyLabel_ = label("ReadOnlyMark");
  pendingLabel_ = label("PendingEditsMark");
  pendingLabel_->setText(QString::fromLatin1(FixedText(TFixedText::ftPendingEdits)));
  rateLabel_ = label("SearchRate");
  progressBar_ = new QProgressBar(bar);
  progressBar_->setObjectName(QStringLiteral("SearchProgress"));
  progressBar_->setRange(0, 100);
  progressBar_->setMaximumWidth(160);
  // As wide as its widest text: its text changes at every cursor move and scroll, and a label
  // that keeps its size costs no new layout of the status bar.
  const QString widest = QString::fromLatin1(FixedText(TFixedText::ftStatusCursor)) + u' ' +
                         QString::fromLatin1(ShownByteText(TShownByte{INT32_MAX, 0xFF}));
  cursorLabel_->setFixedSize(cursorLabel_->fontMetrics().horizontalAdvance(widest) +
                                 2 * cursorLabel_->fontMetrics().averageCharWidth(),
                             cursorLabel_->sizeHint().height());
  // Opaque, it fills its own background: a new text repaints the label alone, not the status
  // bar behind it.
  cursorLabel_->setAutoFillBackground(true);
  bar->addWidget(cursorLabel_);
  bar->addWidget(byteLabel_, 1);
  bar->addPermanentWidget(progressBar_);
  bar->addPermanentWidget(rateLabel_);
  bar->addPermanentWidget(readOnlyLabel_);
  bar->addPermanentWidget(pendingLabel_);
  bar->addPermanentWidget(overwriteLabel_);
  progressBar_->hide();
  rateLabel_->hide();
  readOnlyLabel_->hide();
  pendingLabel_->hide();
  overwriteLabel_->hide();
  // A screen reader names each field of the status bar by what it shows.
  cursorLabel_->setAccessibleName(QStringLiteral("Byte at the cursor"));
  byteLabel_->setAccessibleName(QStringLiteral("Byte under the pointer"));
  readOnlyLabel_->setAccessibleName(QStringLiteral("Read-only"));
  pendingLabel_->setAccessibleName(QStringLiteral("Pending edits"));
  overwriteLabel_->setAccessibleName(QStringLiteral("Typing overwrites"));
  progressBar_->setAccessibleName(QStringLiteral("Search progress"));
  rateLabel_->setAccessibleName(QStringLiteral("Search rate"));
}

void TStatusFields::Show(const TStatusView& view) {
  byteLabel_->setText(view.UnderPointer ? QString::fromLatin1(ShownByteText(*view.UnderPointer))
                                        : QString());
  cursorLabel_->setText(view.AtCursor
                            ? QString::fromLatin1(FixedText(TFixedText::ftStatusCursor)) + u' ' +
                                  QString::fromLatin1(ShownByteText(*view.AtCursor))
                            : QString());
  overwriteLabel_->setVisible(view.FileIsOpen);
  readOnlyLabel_->setText(ToQString(view.ReadOnlyText));
  readOnlyLabel_->setVisible(view.FileIsOpen && view.ReadOnly);
  pendingLabel_->setVisible(view.FileIsOpen && view.Modified);
}

void TStatusFields::ShowSearchProgress(std::int64_t from, std::int64_t at, std::int64_t to) {
  const std::chrono::nanoseconds now = clock_();
  if (!progressRunning_ || from != progressFrom_) {
    progressRunning_ = true;
    progressFrom_ = from;
    progressStart_ = now;
  }
  // A search done within the delay shows no bar, which would only flash; after it, blocks come
  // faster than frames, and the texts change at most once a frame, as the title does.
  if (now - progressStart_ < ProgressDelay) return;
  if (progressShown_ && now - progressShownAt_ < FramePeriod) return;
  progressShownAt_ = now;
  progressBar_->setValue(ProgressPercent(from, at, to));
  const std::string rate = RateText(at > from ? at - from : from - at, now - progressStart_);
  rateLabel_->setText(rate.empty() ? QString()
                                   : QString::fromLatin1(rate) + u' ' +
                                         QString::fromLatin1(FixedText(TFixedText::ftRateUnit)));
  if (!progressShown_) {
    progressShown_ = true;
    progressBar_->show();
    rateLabel_->show();
  }
}

void TStatusFields::EndSearchProgress() {
  progressRunning_ = false;
  if (!progressShown_) return;
  progressShown_ = false;
  progressBar_->hide();
  rateLabel_->hide();
}

}  // namespace quib
