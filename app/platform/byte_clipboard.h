// What Ctrl+C puts on the clipboard and what Ctrl+V takes from it: a text for text editors and
// the raw bytes for other hex editors.
#pragma once

#include <optional>
#include <string>

#include "core/edit/clipboard_forms.h"

class QMimeData;

namespace quib {

// The MIME type of the raw bytes.
inline constexpr const char* RawBytesMimeType = "application/octet-stream";

// The clipboard's data for a copy: `text` as text/plain (an 8-bit text of the program's code
// page, shown as the dump shows it), and `raw`, when given, as RawBytesMimeType.
QMimeData* CopiedData(const std::string& text, const std::optional<std::string>& raw);

// What a paste takes from `data`: the raw bytes when it holds them, else its text; nothing when
// it holds neither.
std::optional<TClipboardPaste> PastedData(const QMimeData* data);

}  // namespace quib
