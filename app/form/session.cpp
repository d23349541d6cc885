#include "app/form/session.h"

#include "app/form/window_font.h"
#include "core/text/language_file.h"

namespace quib {

TSession::TSession(const std::string& settingsFile) : Remembered(settingsFile) {}

void TSession::LoadLanguage(const std::vector<std::string>& paths, TWindowFont& font) {
  InitMessages(Messages);
  font_ = &font;
  LoadFirstLanguageFile(paths, *this, Messages);
  font_ = nullptr;
}

void TSession::SetFontName(const std::string& name) {
  if (font_ != nullptr) font_->SetName(name);
}

void TSession::SetFontSize(std::int32_t points) {
  if (font_ != nullptr) font_->SetSize(points);
}

void TSession::SetFontColor(std::int32_t color) {
  if (font_ != nullptr) font_->SetColor(color);
}

void TSession::SetMenuCaption(TMenuItem item, const std::string& caption) {
  Captions.SetCaption(item, caption);
}

}  // namespace quib
