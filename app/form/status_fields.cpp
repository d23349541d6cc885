#include "app/form/status_fields.h"

#include <QProgressBar>
#include <QStatusBar>
#include <utility>

#include "app/form/status_field.h"
#include "app/platform/code_page.h"
#include "core/edit/status_text.h"
#include "core/search/search_progress.h"
#include "core/text/messages.h"

namespace quib {

TStatusFields::TStatusFields(QStatusBar* bar, TFrameClock clock) : clock_(std::move(clock)) {
  // A screen reader names each field of the status bar by what it shows, and reads its text.
  const auto label = [bar](const char* name, TFixedText accessibleName) {
    return new TStatusField(QString::fromLatin1(name),
                            QString::fromLatin1(FixedText(accessibleName)), bar);
  };
  cursorLabel_ = label("ByteAtCursor", TFixedText::ftNameCursorByte);
  byteLabel_ = label("ByteUnderPointer", TFixedText::ftNamePointerByte);
  selectionLabel_ = label("SelectionSize", TFixedText::ftNameSelection);
  overwriteLabel_ = label("OverwriteMark", TFixedText::ftNameOverwrite);
  overwriteLabel_->setText(QString::fromLatin1(FixedText(TFixedText::ftOverwrite)));
  readOnlyLabel_ = label("ReadOnlyMark", TFixedText::ftNameReadOnly);
  pendingLabel_ = label("PendingEditsMark", TFixedText::ftNamePendingEdits);
  pendingLabel_->setText(QString::fromLatin1(FixedText(TFixedText::ftPendingEdits)));
  rateLabel_ = label("SearchRate", TFixedText::ftNameSearchRate);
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
  bar->addWidget(selectionLabel_);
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
  selectionLabel_->hide();
  progressBar_->setAccessibleName(QString::fromLatin1(FixedText(TFixedText::ftNameSearchProgress)));
}

void TStatusFields::Show(const TStatusView& view) {
  byteLabel_->SetText(QString::fromLatin1(view.UnderPointer));
  cursorLabel_->SetText(view.AtCursor.empty()
                            ? QString()
                            : QString::fromLatin1(FixedText(TFixedText::ftStatusCursor)) + u' ' +
                                  QString::fromLatin1(view.AtCursor));
  selectionLabel_->SetText(QString::fromLatin1(view.Selection));
  selectionLabel_->setVisible(!view.Selection.empty());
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
