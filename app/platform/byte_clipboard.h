// What Ctrl+C puts on the clipboard and what Ctrl+V takes from it: a text for text editors and
// the raw bytes for other hex editors.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/edit/clipboard_forms.h"

class QMimeData;

namespace quib {

// The MIME type of the raw bytes.
inline constexpr const char* RawBytesMimeType = "application/octet-stream";

// The clipboard's data for a copy, built as the selection is read: the text in a form
// (TCopyForm::Text as the dump shows its 8-bit characters) as text/plain in UTF-8, which the
// X11 and Wayland clipboards also offer as UTF8_STRING, STRING and TEXT, as QMimeData::setText
// would; and, when the raw form is asked for too, the bytes as RawBytesMimeType. Each form is
// kept once, in the buffer the clipboard takes.
class TClipboardCopy : public TCopySink {
 public:
  void Begin(std::int64_t count) override;
  void Append(TCopyForm form, std::string_view part) override;
  // The data for the clipboard; the copy is empty afterwards.
  [[nodiscard]] QMimeData* TakeData();

 private:
  qsizetype count_ = 0;  // the bytes being copied
  QByteArray text_;
  QByteArray raw_;
  bool hasRaw_ = false;
};

// What a paste takes from `data`: the raw bytes when it holds them, else its text; nothing when
// it holds neither.
std::optional<TClipboardPaste> PastedData(const QMimeData* data);

}  // namespace quib
