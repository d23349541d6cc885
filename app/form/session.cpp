/*
 * Loads the language file once for the session and replays its font settings to later windows.
 * During the read the session itself is the host: each font setter records a step and applies it
 * at once through font_.
 */
#include "app/form/session.h"

#include "app/form/window_font.h"
#include "core/text/language_file.h"

namespace quib {

TSession::TSession(const std::string& settingsFile) : Remembered(settingsFile) {
  // Must precede Remembered.Restore, which skips the patterns while it has no pointer to them.
  Remembered.KeepPatterns(&Patterns);
}

void TSession::LoadLanguage(const std::vector<std::string>& paths, TWindowFont& font) {
  if (loaded_) {
    // The windows' documents hold the message table: it is read once for all of them.
    for (const auto& step : fontSteps_) step(font);
    return;
  }
  InitMessages(Messages);
  font_ = &font;
  LoadFirstLanguageFile(paths, *this, Messages);
  // The font is the caller's, so the pointer is dropped once the read ends.
  font_ = nullptr;
  loaded_ = true;
}

void TSession::SetFontName(const std::string& name) {
  fontSteps_.emplace_back([name](TWindowFont& font) { font.SetName(name); });
  if (font_ != nullptr) font_->SetName(name);
}

void TSession::SetFontSize(std::int32_t points) {
  fontSteps_.emplace_back([points](TWindowFont& font) { font.SetSize(points); });
  if (font_ != nullptr) font_->SetSize(points);
}

void TSession::SetFontColor(std::int32_t color) {
  fontSteps_.emplace_back([color](TWindowFont& font) { font.SetColor(color); });
  if (font_ != nullptr) font_->SetColor(color);
}

void TSession::SetMenuCaption(TMenuItem item, const std::string& caption) {
  Captions.SetCaption(item, caption);
}

}  // namespace quib
