#include "app/platform/byte_clipboard.h"

#include <QMimeData>
#include <utility>

#include "app/platform/code_page.h"

namespace quib {

void TClipboardCopy::Begin(std::int64_t count) {
  count_ = static_cast<qsizetype>(count);
  text_.clear();
  raw_.clear();
  hasRaw_ = false;
}

void TClipboardCopy::Append(TCopyForm form, std::string_view part) {
  const auto size = static_cast<qsizetype>(part.size());
  if (form == TCopyForm::Raw) {
    if (!hasRaw_) raw_.reserve(count_);
    hasRaw_ = true;
    raw_.append(part.data(), size);
    return;
  }
  // Room for the whole form at its first part, growing a large text would copy it: for a text
  // the most its characters can take, of which only the pages written are memory.
  if (text_.isEmpty()) text_.reserve(form == TCopyForm::CArray ? count_ * 6 + 4 : count_ * 3);
  if (form != TCopyForm::Text) {
    text_.append(part.data(), size);
    return;
  }
  // Each byte as the character the dump shows for it, in UTF-8 (the table's characters are
  // all below U+10000).
  for (const char c : part) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text_.append(c);
      continue;
    }
    const char16_t unit = CodePageChar(byte).unicode();
    if (unit < 0x800) {
      text_.append(static_cast<char>(0xC0 | unit >> 6));
    } else {
      text_.append(static_cast<char>(0xE0 | unit >> 12));
      text_.append(static_cast<char>(0x80 | (unit >> 6 & 0x3F)));
    }
    text_.append(static_cast<char>(0x80 | (unit & 0x3F)));
  }
}

QMimeData* TClipboardCopy::TakeData() {
  auto* data = new QMimeData;
  text_.squeeze();
  data->setData(QStringLiteral("text/plain"), std::exchange(text_, QByteArray()));
  if (hasRaw_)
    data->setData(QString::fromLatin1(RawBytesMimeType), std::exchange(raw_, QByteArray()));
  hasRaw_ = false;
  return data;
}

std::optional<TClipboardPaste> PastedData(const QMimeData* data) {
  if (data == nullptr) return std::nullopt;
  const QString raw = QString::fromLatin1(RawBytesMimeType);
  if (data->hasFormat(raw)) return TClipboardPaste{true, data->data(raw).toStdString(), {}};
  if (!data->hasText()) return std::nullopt;
  const QString text = data->text();
  return TClipboardPaste{false, text.toUtf8().toStdString(), ToCodePage(text)};
}

}  // namespace quib
