#include "app/form/window_font.h"

#include <QWidget>
#include <array>
#include <utility>

#include "app/platform/code_page.h"

namespace quib {

namespace {

constexpr std::uint32_t SystemColorFlag = 0x80000000u;

// The system colour indexes that have a counterpart in Qt's palette.
constexpr std::array<std::pair<int, QPalette::ColorRole>, 12> SystemColors = {{
    {1, QPalette::Window},            // desktop
    {4, QPalette::Button},            // menu
    {5, QPalette::Base},              // window
    {7, QPalette::ButtonText},        // menu text
    {8, QPalette::WindowText},        // window text
    {13, QPalette::Highlight},        // highlight
    {14, QPalette::HighlightedText},  // highlight text
    {15, QPalette::Button},           // button face
    {16, QPalette::Dark},             // button shadow
    {17, QPalette::PlaceholderText},  // grey text
    {18, QPalette::ButtonText},       // button text
    {23, QPalette::ToolTipText},      // info text
}};

}  // namespace

QFont DefaultWindowFont() {
  QFont font(QStringLiteral("Courier"), 12);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

QColor ColorFromNumber(std::int32_t number, const QPalette& palette) {
  const auto bits = static_cast<std::uint32_t>(number);
  if ((bits & SystemColorFlag) == 0) {
    return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                  static_cast<int>((bits >> 16) & 0xFF));
  }
  const int index = static_cast<int>(bits & 0xFF);
  for (const auto& [systemIndex, role] : SystemColors) {
    if (systemIndex == index) return palette.color(role);
  }
  return palette.color(QPalette::WindowText);
}

TWindowFont::TWindowFont(QWidget* target, const QWidget* window)
    : target_(target),
      window_(window),
      font_(DefaultWindowFont()),
      colour_(window->palette().color(QPalette::WindowText)) {
  Apply();
}

void TWindowFont::SetName(const std::string& name) {
  languageSet_ = true;
  font_.setFamily(ToQString(name));
  Apply();
}

void TWindowFont::SetSize(std::int32_t points) {
  // Qt refuses sizes of 0 and below with a warning; the font keeps its size then.
  if (points > 0) {
    languageSet_ = true;
    font_.setPointSize(points);
  }
  Apply();
}

void TWindowFont::SetColor(std::int32_t color) {
  colour_ = ColorFromNumber(color, window_->palette());
  Apply();
}

void TWindowFont::Choose(const QFont& font) {
  font_ = font;
  chosen_ = true;
  Apply();
}

void TWindowFont::Restore(const QString& remembered) {
  QFont font;
  if (!languageSet_ && !remembered.isEmpty() && font.fromString(remembered)) {
    font_ = font;
    Apply();
  }
}

QString TWindowFont::ToRemember(const QString& before) const {
  // A font the language file set is its own; the settings keep what they had.
  return chosen_ && !languageSet_ ? font_.toString() : before;
}

void TWindowFont::Apply() {
  target_->setFont(font_);
  QPalette colours = target_->palette();
  colours.setColor(QPalette::Text, colour_);
  colours.setColor(QPalette::WindowText, colour_);
  target_->setPalette(colours);
}

}  // namespace quib
