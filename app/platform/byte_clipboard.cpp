#include "app/platform/byte_clipboard.h"

#include <QMimeData>
#include <algorithm>

#include "app/platform/code_page.h"

namespace quib {

QMimeData* CopiedData(const std::string& text, const std::optional<std::string>& raw) {
  auto* data = new QMimeData;
  // Plain ASCII (hex text, a C array) goes as it is; other bytes as the characters shown.
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  data->setData(QStringLiteral("text/plain;charset=utf-8"),
                ascii ? QByteArray::fromStdString(text) : ToQString(text).toUtf8());
  if (raw) data->setData(QString::fromLatin1(RawBytesMimeType), QByteArray::fromStdString(*raw));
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
