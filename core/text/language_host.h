// What the language file sets in the window: its font and the menu's captions.
#pragma once

#include <cstdint>
#include <string>

#include "core/text/messages.h"

namespace quib {

class LanguageHost {
 public:
  LanguageHost() = default;
  LanguageHost(const LanguageHost&) = delete;
  LanguageHost& operator=(const LanguageHost&) = delete;
  virtual ~LanguageHost() = default;
  // A font name of 1 to 31 bytes.
  virtual void SetFontName(const std::string& name) = 0;
  // The font size in points, as read.
  virtual void SetFontSize(std::int32_t points) = 0;
  // A colour number: top bit clear, 0x00BBGGRR; top bit set, a system colour index.
  virtual void SetFontColor(std::int32_t color) = 0;
  // A menu item's caption, the empty text included.
  virtual void SetMenuCaption(TMenuItem item, const std::string& caption) = 0;
};

}  // namespace quib
