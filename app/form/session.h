// What the windows of one run share: the message table and the menu's captions as the language
// file has them, the recent files and the remembered settings. A window's document lives in the
// window; these outlive it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/form/remembered.h"
#include "core/command/recent_files.h"
#include "core/command/remembered_patterns.h"
#include "core/text/language_host.h"
#include "core/text/messages.h"

namespace quib {

class TWindowFont;

class TSession : private LanguageHost {
 public:
  // Remembers through the settings file at `settingsFile` (empty: nothing is read or written).
  explicit TSession(const std::string& settingsFile);

  // Fills the message table and reads the first of `paths` that opens (the user's own file
  // first): messages and captions into the session, the font into `font`. Once read, a later
  // window gets the file's font without the file being read again.
  void LoadLanguage(const std::vector<std::string>& paths, TWindowFont& font);

  TMessages Messages;
  TMenuCaptions Captions;  // what the menu shows; the language file replaces them
  TRecentFiles Recent;
  TRememberedPatterns Patterns;  // the search dialogs' last patterns, kept with the settings
  TRememberedSettings Remembered;
  bool RecentRestored = false;  // the first window has read the recent files from the settings

 private:
  // LanguageHost
  void SetFontName(const std::string& name) override;
  void SetFontSize(std::int32_t points) override;
  void SetFontColor(std::int32_t color) override;
  void SetMenuCaption(TMenuItem item, const std::string& caption) override;

  TWindowFont* font_ = nullptr;  // while the language file is read
  bool loaded_ = false;
  std::vector<std::function<void(TWindowFont&)>> fontSteps_;  // what the file set, in order
};

}  // namespace quib
