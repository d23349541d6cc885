// What the Replace dialog gives the core: the pattern and the replacement as typed.
#pragma once

#include <string>

#include "core/text/conversions.h"

namespace quib {

// The pattern and the replacement, both read as `Kind`: hex (the pattern with the wildcards of
// Search(Hex), the replacement plain) or text in the program's code page.
struct TReplaceTexts {
  TTextKind Kind = TTextKind::Hex;
  std::string Pattern;
  std::string Replacement;
};

}  // namespace quib
