#include "app/byte_clipboard.h"

#include <QMimeData>
#include <algorithm>

#include "app/code_page.h"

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

std::optional<TPastedData> PastedData(const QMimeData* data) {
  if (data == nullptr) return std::nullopt;
  const QString raw = QString::fromLatin1(RawBytesMimeType);
  if (data->hasFormat(raw)) return TPastedData{true, data->data(raw).toStdString(), QString()};
  if (!data->hasText()) return std::nullopt;
  const QString text = data->text();
  return TPastedData{false, text.toUtf8().toStdString(), text};
}

std::optional<std::string> ToCodePage(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (const char32_t character : text.toUcs4()) {
    const unsigned char byte = CodePageByte(character);
    // '?' stands for every character outside the table; only '?' itself may give it.
    if (byte == '?' && character != U'?') return std::nullopt;
    bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

}  // namespace quib
