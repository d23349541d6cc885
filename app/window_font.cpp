#include "app/window_font.h"

#include <array>
#include <utility>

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

}  // namespace quib
