// What the Replace dialog gives the core: the pattern and the replacement as typed.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "core/text/conversions.h"
#include "core/text/data_inspector.h"

namespace quib {

// The pattern and the replacement, both read as `Kind`: hex (the pattern with the wildcards of
// Search(Hex), the replacement plain) or text in the program's code page; or, with `Number`, both
// as a value of that inspector field (NumberToBytes).
struct TReplaceTexts {
  TReplaceTexts() = default;
  TReplaceTexts(TTextKind kind, std::string pattern, std::string replacement,
                std::optional<TInspectorField> number = std::nullopt)
      : Kind(kind),
        Pattern(std::move(pattern)),
        Replacement(std::move(replacement)),
        Number(number) {}

  TTextKind Kind = TTextKind::Hex;
  std::string Pattern;
  std::string Replacement;
  std::optional<TInspectorField> Number;
};

}  // namespace quib
