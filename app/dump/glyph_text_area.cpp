#include "app/dump/glyph_text_area.h"

#include <QScrollBar>

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "app/dump/mark_colours.h"
#include "app/platform/code_page.h"

namespace quib {

namespace {

constexpr int AnglePerNotch = 120;
constexpr int ByteValues = 256;
// The frame is composed in chunks of this many pixels, copied whole.
constexpr int ChunkPixels = 8;
constexpr std::size_t ChunkBytes = ChunkPixels * sizeof(QRgb);

void DrawGlyph(QPainter& painter, const QRawFont& font, quint32 index, QPoint origin,
               const QColor& colour) {
  QGlyphRun run;
  run.setRawFont(font);
  run.setGlyphIndexes({index});
  run.setPositions({QPointF(origin)});
  painter.setPen(colour);
  painter.drawGlyphRun(QPointF(0, 0), run);
}

// An advance in whole device pixels, so that every character starts on a pixel and its cell can
// be copied there; at least one, so that each character keeps a place of its own.
int DeviceAdvance(qreal advance, qreal ratio) {
  return std::max(1, qRound(advance * ratio));
}

// The device pixels `rect` touches at `ratio`.
QRect DeviceRect(QRect rect, qreal ratio) {
  return QRect(
      QPoint(qFloor(rect.left() * ratio), qFloor(rect.top() * ratio)),
      QPoint(qCeil((rect.right() + 1) * ratio) - 1, qCeil((rect.bottom() + 1) * ratio) - 1));
}

QRegion DeviceRegion(const QRegion& region, qreal ratio) {
  QRegion device;
  for (const QRect& rect : region) device += DeviceRect(rect, ratio);
  return device;
}

}  // namespace

TGlyphTextArea::TGlyphTextArea(int margin, QWidget* parent)
    : QAbstractScrollArea(parent), margin_(margin) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  // Every paint copies the whole dirty area from the frame, background included: Qt need not
  // fill it first.
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

TGlyphTextArea::~TGlyphTextArea() = default;

int TGlyphTextArea::MeasuredLinePitch(const QFont& font, const QString& sample) {
  // The lines are as far apart as the plain-text layout's blocks are high: the line height
  // rounded up, with positive leading and without negative leading. QFontMetrics::lineSpacing
  // rounds to nearest and subtracts negative leading, so it can come out a pixel or two short.
  QTextDocument probe;
  probe.setDocumentLayout(new QPlainTextDocumentLayout(&probe));
  probe.setDefaultFont(font);
  // Only the last block's height includes the document's bottom margin; the first one's does
  // not, nor does the margin change it.
  probe.setPlainText(sample + u'\n' + sample);
  const QRectF first = probe.documentLayout()->blockBoundingRect(probe.firstBlock());
  return std::max(1, qCeil(first.height()));
}

int TGlyphTextArea::LinePitch(const QString& sample) const {
  // When the font itself draws every character, no taller fallback font takes part, and its
  // own metrics give the layout's block height without laying anything out.
  const QRawFont own = QRawFont::fromFont(font());
  const bool covered = std::all_of(sample.begin(), sample.end(),
                                   [&own](QChar c) { return own.supportsCharacter(c); });
  if (!covered) return MeasuredLinePitch(font(), sample);
  const QFontMetricsF metrics(font());
  return std::max(1,
                  qCeil(metrics.ascent() + metrics.descent() + std::max(0.0, metrics.leading())));
}

int TGlyphTextArea::WidestLineWidth(const std::vector<QString>& choices) const {
  // As the layout places lines: each advance rounded to whole device pixels.
  const qreal ratio = devicePixelRatioF();
  int device = 0;
  for (const QString& column : choices) {
    int widest = 0;
    for (const QChar c : column) {
      widest =
          std::max(widest, DeviceAdvance(Glyphs().Of(CodePageByte(c.unicode())).Advance, ratio));
    }
    device += widest;
  }
  return qCeil(device / ratio) + 2 * margin_;
}

const TDumpGlyphs& TGlyphTextArea::Glyphs() const {
  if (!glyphs_) glyphs_ = std::make_unique<TDumpGlyphs>(font());
  return *glyphs_;
}

int TGlyphTextArea::Pitch() const {
  if (pitch_ == 0) pitch_ = LinePitch(DumpCharacters());
  return pitch_;
}

int TGlyphTextArea::SpillReach() const {
  if (reach_ > 0) return reach_;
  // From the glyphs' bounds, with two pixels to spare for antialiasing and the device rounding.
  const TDumpGlyphs& glyphs = Glyphs();
  const qreal pitch = Pitch();
  qreal beyond = 0;
  for (int value = 0; value < ByteValues; ++value) {
    const TDumpGlyphs::TGlyph& glyph = glyphs.Of(static_cast<std::uint8_t>(value));
    if (glyph.Font < 0) continue;
    const QRectF ink = glyphs.Fonts()[std::size_t(glyph.Font)].boundingRect(glyph.Index);
    beyond =
        std::max({beyond, -(glyphs.Ascent() + ink.top()), glyphs.Ascent() + ink.bottom() - pitch});
  }
  reach_ = std::max(1, qCeil((beyond + 2) / pitch));
  return reach_;
}

void TGlyphTextArea::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    glyphs_.reset();
    pitch_ = 0;
    reach_ = 0;
    layoutRatio_ = 0;
    DropCells();
    viewport()->update();
    FitSideways();
  } else if (event->type() == QEvent::PaletteChange) {
    DropCells();
    viewport()->update();
  }
  QAbstractScrollArea::changeEvent(event);
}

void TGlyphTextArea::scrollContentsBy(int, int) {
  // The first line shown is always the view's top line; sideways the lines move as a whole.
  const int shift = horizontalScrollBar()->value();
  if (shift == shift_) return;
  shift_ = shift;
  layoutRatio_ = 0;
  rows_.clear();
  viewport()->update();
}

void TGlyphTextArea::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  FitSideways();
}

void TGlyphTextArea::SetScrollsSideways(bool scrolls) {
  scrollsSideways_ = scrolls;
  FitSideways();
}

int TGlyphTextArea::LinesHeight() const {
  const bool sideways = scrollsSideways_ && ContentWidth() > contentsRect().width();
  return contentsRect().height() - (sideways ? horizontalScrollBar()->sizeHint().height() : 0);
}

void TGlyphTextArea::ShowColumns(int line, int first, int end) {
  if (!scrollsSideways_ || line < 0 || line >= LineCount()) return;
  QScrollBar* bar = horizontalScrollBar();
  const int left = static_cast<int>(std::floor(ColumnX(line, first))) - margin_;
  const int right = static_cast<int>(std::ceil(ColumnX(line, end))) + margin_;
  const int width = viewport()->width();
  if (right > width) bar->setValue(bar->value() + right - width);
  if (left < 0) bar->setValue(bar->value() + left);
}

void TGlyphTextArea::FitSideways() {
  const int wanted = scrollsSideways_ ? ContentWidth() : 0;
  // The bar's policy is switched rather than left to Qt, which shows it only later: the lines
  // that fit are counted from the viewport's height as soon as the area has its size.
  const bool needed = wanted > contentsRect().width();
  setHorizontalScrollBarPolicy(needed ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  QScrollBar* bar = horizontalScrollBar();
  bar->setRange(0, std::max(0, wanted - viewport()->width()));
  bar->setPageStep(std::max(1, viewport()->width()));
  bar->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
}

// --- the lines ---

void TGlyphTextArea::SetLines(std::vector<std::string> lines) {
  // Only the lines that differ are painted again.
  std::vector<int> changed;
  const std::size_t most = std::max(lines.size(), lines_.size());
  for (std::size_t line = 0; line < most; ++line) {
    if (line >= lines.size() || line >= lines_.size() || lines[line] != lines_[line]) {
      changed.push_back(static_cast<int>(line));
    }
  }
  const int rightBefore = TextRight();
  lines_ = std::move(lines);
  layoutRatio_ = 0;
  const int right = std::max(rightBefore, TextRight());
  QRegion region;
  for (const int line : changed) region += LinesRect(line, line, right);
  viewport()->update(region);
  emit LinesChanged();
}

int TGlyphTextArea::TextRight() const {
  qreal widest = 0;
  for (int line = 0; line < LineCount(); ++line) widest = std::max(widest, ColumnX(line, INT_MAX));
  // The selected line break, glyphs that reach out of their cells, the last chunk's copy.
  return std::min(viewport()->width(), qCeil(widest + 2 * Glyphs().MaxAdvance()) + ChunkPixels);
}

QRect TGlyphTextArea::LinesRect(int first, int last, int right) const {
  // A glyph that reaches out of its cell may reach into the lines around or the margins.
  const int reach = SpillReach();
  const int top = first - reach <= 0 ? 0 : LineTop(first - reach);
  const int bottom =
      last + reach >= LineCount() - 1 ? viewport()->height() : LineTop(last + reach + 1);
  return QRect(0, top, right, bottom - top);
}

QString TGlyphTextArea::LineText(int line) const {
  if (line < 0 || line >= LineCount()) return QString();
  return ToQString(lines_[static_cast<std::size_t>(line)]);
}

QString TGlyphTextArea::Text() const {
  QString text;
  for (const std::string& line : lines_) {
    text += ToQString(line);
    text += u'\n';
  }
  return text;
}

// --- positions ---

const std::vector<std::vector<int>>& TGlyphTextArea::Layout(qreal ratio) const {
  if (layoutRatio_ == ratio) return layout_;
  const TDumpGlyphs& glyphs = Glyphs();
  std::array<int, ByteValues> advance{};
  for (int byte = 0; byte < ByteValues; ++byte) {
    advance[std::size_t(byte)] =
        DeviceAdvance(glyphs.Of(static_cast<std::uint8_t>(byte)).Advance, ratio);
  }
  layout_.resize(lines_.size());
  for (std::size_t line = 0; line < lines_.size(); ++line) {
    const std::string& text = lines_[line];
    std::vector<int>& xs = layout_[line];
    xs.resize(text.size() + 1);
    xs[0] = qRound((margin_ - shift_) * ratio);
    for (std::size_t i = 0; i < text.size(); ++i) {
      xs[i + 1] = xs[i] + advance[static_cast<std::uint8_t>(text[i])];
    }
  }
  layoutRatio_ = ratio;
  return layout_;
}

int TGlyphTextArea::LineTop(int line) const {
  return margin_ + line * Pitch();
}

int TGlyphTextArea::DeviceTop(int line, qreal ratio) const {
  return qRound(LineTop(line) * ratio);
}

qreal TGlyphTextArea::ColumnX(int line, int column) const {
  const qreal ratio = devicePixelRatioF();
  if (line < 0 || line >= LineCount()) return margin_ - shift_;
  const std::vector<int>& xs = Layout(ratio)[static_cast<std::size_t>(line)];
  const auto at =
      std::clamp<std::size_t>(static_cast<std::size_t>(std::max(column, 0)), 0, xs.size() - 1);
  return xs[at] / ratio;
}

int TGlyphTextArea::ColumnAtX(int line, qreal x) const {
  if (line < 0 || line >= LineCount()) return -1;
  const qreal ratio = devicePixelRatioF();
  const std::vector<int>& xs = Layout(ratio)[static_cast<std::size_t>(line)];
  const qreal at = x * ratio;
  if (at < xs.front() || at >= xs.back()) return -1;
  return static_cast<int>(std::upper_bound(xs.begin(), xs.end(), at) - xs.begin()) - 1;
}

TDumpCaret TGlyphTextArea::CaretAt(QPoint point) const {
  const int pitch = Pitch();
  const int line = point.y() < margin_ ? 0 : std::min((point.y() - margin_) / pitch, LineCount());
  if (line >= LineCount()) return TDumpCaret{line, 0};
  const auto columns = static_cast<int>(lines_[static_cast<std::size_t>(line)].size());
  if (point.x() < ColumnX(line, 0)) return TDumpCaret{line, 0};
  const int column = ColumnAtX(line, point.x());
  if (column < 0) return TDumpCaret{line, columns};
  // The nearer side of the character under the point; its middle still counts as its left.
  const qreal middle = (ColumnX(line, column) + ColumnX(line, column + 1)) / 2;
  return TDumpCaret{line, point.x() <= middle ? column : column + 1};
}

QRect TGlyphTextArea::CaretRect(int line, int column) const {
  return QRect(qRound(ColumnX(line, column)), LineTop(line), 1, Pitch());
}

QPoint TGlyphTextArea::GlyphOrigin(int line, int column, qreal ratio) const {
  int x = qRound((margin_ - shift_) * ratio);
  if (line >= 0 && line < LineCount()) {
    const std::vector<int>& xs = Layout(ratio)[static_cast<std::size_t>(line)];
    x = xs[std::clamp<std::size_t>(static_cast<std::size_t>(std::max(column, 0)), 0,
                                   xs.size() - 1)];
  }
  return QPoint(x, DeviceTop(line, ratio) + qRound(Glyphs().Ascent() * ratio));
}

// --- repainting lines ---

void TGlyphTextArea::UpdateLines(int first, int last) {
  if (last < first) return;
  viewport()->update(LinesRect(first, last, TextRight()));
}

void TGlyphTextArea::ShadesChanged(int first, int last) {
  UpdateLines(std::max(first, 0), std::min(last, LineCount()));
}

// --- painting ---

TCellShade ShadeFill(TCellShade shade) {
  switch (shade) {
    case TCellShade::Cursor:
      return TCellShade::Plain;
    case TCellShade::CursorOnMark:
      return TCellShade::Mark;
    case TCellShade::CursorOnSelection:
      return TCellShade::Selection;
    default:
      return shade;
  }
}

bool ShadeFramed(TCellShade shade) {
  return ShadeFill(shade) != shade;
}

TCellShade FramedShade(TCellShade fill) {
  switch (fill) {
    case TCellShade::Plain:
      return TCellShade::Cursor;
    case TCellShade::Mark:
      return TCellShade::CursorOnMark;
    case TCellShade::Selection:
      return TCellShade::CursorOnSelection;
    default:
      return fill;
  }
}

int TGlyphTextArea::FrameRing(qreal ratio) {
  return std::max(1, qFloor(ratio));
}

const TGlyphTextArea::TShadeColours& TGlyphTextArea::Colours() const {
  // Derived once per palette: the selection's search over lightnesses is not for every glyph.
  if (!colours_) {
    const QPalette& palette = this->palette();
    colours_ = TShadeColours{{palette.color(QPalette::Base), palette.color(QPalette::Text)},
                             MarkColours(palette),
                             SelectionColours(palette),
                             CursorEchoColours(palette),
                             CursorFrameColours(palette)};
  }
  return *colours_;
}

const TMarkColours& TGlyphTextArea::FillColours(TCellShade shade) const {
  const TShadeColours& colours = Colours();
  switch (ShadeFill(shade)) {
    case TCellShade::Mark:
      return colours.Mark;
    case TCellShade::Selection:
      return colours.Selection;
    case TCellShade::CursorEcho:
      return colours.Echo;
    default:
      break;
  }
  return colours.Plain;
}

QColor TGlyphTextArea::ShadeBackground(TCellShade shade) const {
  return FillColours(shade).Fill;
}

QColor TGlyphTextArea::ShadeText(TCellShade shade) const {
  return FillColours(shade).Text;
}

void TGlyphTextArea::ShadeLine(int, std::vector<TCellShade>&) const {}

std::vector<TCellShade> TGlyphTextArea::LineShades(int line) const {
  const auto columns = static_cast<int>(lines_[static_cast<std::size_t>(line)].size());
  std::vector<TCellShade> shades(static_cast<std::size_t>(columns) + 1, TCellShade::Plain);
  ShadeLine(line, shades);
  return shades;
}

void TGlyphTextArea::DropCells() {
  colours_.reset();
  frame_ = QImage();
  cellRatio_ = 0;
  rows_.clear();
  for (QImage& atlas : atlases_) atlas = QImage();
  cellSpills_.clear();
  deviceFonts_.clear();
}

bool TGlyphTextArea::Spills(std::uint8_t byte) {
  if (cellSpills_[byte] < 0) ProbeSpills();
  return cellSpills_[byte] != 0;
}

void TGlyphTextArea::ProbeSpills() {
  // Every glyph drawn once, alone in a slot a quarter line larger all round than its cell (the
  // advance wide, the lowest line high), on an opaque ground: a glyph with ink outside its cell
  // is drawn over the cells instead. Ink leaves a cell across its edge, so a few pixels of
  // margin see it.
  const int lowest = qFloor(Pitch() * cellRatio_);
  const int pad = std::max(4, cellHeight_ / 4);
  const int slotWidth = cellChunks_ * ChunkPixels + 2 * pad;
  const int slotHeight = cellHeight_ + 2 * pad;
  constexpr int SlotsPerRow = 16;
  const auto slotOrigin = [&](int value) {
    return QPoint(value % SlotsPerRow * slotWidth + pad, value / SlotsPerRow * slotHeight + pad);
  };
  for (int value = 0; value < ByteValues; ++value) cellSpills_[std::size_t(value)] = 0;
  // Dark on light and light on dark: the raster engine's gamma for light text lets faint ink
  // show that the same glyph in dark text leaves as no ink at all.
  const std::pair<QRgb, QRgb> polarities[] = {{0xFFFFFFFFu, 0xFF000000u},
                                              {0xFF000000u, 0xFFFFFFFFu}};
  for (const auto& [ground, ink] : polarities) {
    QImage probe(SlotsPerRow * slotWidth, ByteValues / SlotsPerRow * slotHeight,
                 QImage::Format_RGB32);
    probe.fill(ground);
    {
      QPainter painter(&probe);
      painter.setPen(QColor::fromRgb(ink));
      DrawByteGlyphs(painter, [&](std::uint8_t b) -> std::optional<QPointF> {
        return QPointF(slotOrigin(b)) + QPointF(0, deviceAscent_);
      });
    }
    for (int value = 0; value < ByteValues; ++value) {
      if (Glyphs().Of(static_cast<std::uint8_t>(value)).Font < 0) continue;
      if (cellSpills_[std::size_t(value)] != 0) continue;
      const QPoint cell = slotOrigin(value);
      const int advance = deviceAdvance_[std::size_t(value)];
      bool spills = false;
      for (int y = cell.y() - pad; y < cell.y() - pad + slotHeight && !spills; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(probe.constScanLine(y)) + cell.x() - pad;
        const bool inRows = y >= cell.y() && y < cell.y() + lowest;
        for (int x = 0; x < slotWidth; ++x) {
          if (inRows && x == pad) x = pad + advance;  // inside the cell: any ink is fine
          if (x < slotWidth && line[x] != ground) {
            spills = true;
            break;
          }
        }
      }
      cellSpills_[std::size_t(value)] = spills ? 1 : 0;
    }
  }
}

const uchar* TGlyphTextArea::Cell(std::uint8_t byte, TCellShade shade) {
  QImage& atlas = atlases_[static_cast<std::size_t>(shade)];
  if (atlas.isNull()) {
    // Every cell of the shade at once, one above the other, each whole chunks wide: the frame
    // copies a chunk at a time, and the next cell covers the rest.
    atlas = QImage(cellChunks_ * ChunkPixels, ByteValues * cellHeight_, QImage::Format_RGB32);
    atlas.fill(ShadeBackground(shade));
    // Whether a glyph spills is known before the painter opens on the atlas.
    std::array<bool, ByteValues> spills{};
    for (int value = 0; value < ByteValues; ++value) {
      spills[std::size_t(value)] = Spills(static_cast<std::uint8_t>(value));
    }
    QPainter painter(&atlas);
    painter.setPen(ShadeText(shade));
    DrawByteGlyphs(painter, [&](std::uint8_t b) -> std::optional<QPointF> {
      if (spills[b]) return std::nullopt;
      return QPointF(0, b * cellHeight_ + deviceAscent_);
    });
  }
  return atlas.constScanLine(byte * cellHeight_);
}

void TGlyphTextArea::DrawByteGlyphs(
    QPainter& painter, const std::function<std::optional<QPointF>(std::uint8_t)>& place) const {
  std::vector<QList<quint32>> indexes(deviceFonts_.size());
  std::vector<QList<QPointF>> positions(deviceFonts_.size());
  for (int value = 0; value < ByteValues; ++value) {
    const auto b = static_cast<std::uint8_t>(value);
    const TDumpGlyphs::TGlyph& glyph = Glyphs().Of(b);
    if (glyph.Font < 0) continue;
    const std::optional<QPointF> at = place(b);
    if (!at) continue;
    indexes[std::size_t(glyph.Font)].append(glyph.Index);
    positions[std::size_t(glyph.Font)].append(*at);
  }
  for (std::size_t font = 0; font < deviceFonts_.size(); ++font) {
    if (indexes[font].isEmpty()) continue;
    QGlyphRun run;
    run.setRawFont(deviceFonts_[font]);
    run.setGlyphIndexes(indexes[font]);
    run.setPositions(positions[font]);
    painter.drawGlyphRun(QPointF(0, 0), run);
  }
}

bool TGlyphTextArea::LineSpills(const std::string& text) {
  for (const char c : text) {
    if (Spills(static_cast<std::uint8_t>(c))) return true;
  }
  return false;
}

void TGlyphTextArea::DrawFrameLine(QRgb* buffer, int left, int right, int from, int until,
                                   int fromTop, int fromBottom) const {
  // Which ring a pixel is in: how far it lies inside the frame's edge, in rings.
  const TCursorFrame& colours = Colours().Frame;
  const QRgb rings[] = {colours.Outer.rgb(), colours.Inner.rgb()};
  const int ring = FrameRing(cellRatio_);
  const int across = std::min(fromTop, fromBottom) / ring;
  const auto put = [&](int x0, int x1, QRgb colour) {
    x0 = std::max(x0, left);
    x1 = std::min(x1, right);
    if (x0 < x1) std::fill(buffer + (x0 - left), buffer + (x1 - left), colour);
  };
  for (int band = 0; band < 2; ++band) {
    const int inset = band * ring;
    if (across == band) {
      put(from + inset, until - inset, rings[band]);  // its top or bottom edge
    } else if (across > band) {
      put(from + inset, from + inset + ring, rings[band]);
      put(until - inset - ring, until - inset, rings[band]);
    }
  }
}

void TGlyphTextArea::ComposeRow(const TPixels& to, int line, const std::vector<TCellShade>& shades,
                                QRect clip) {
  const int rowTop = DeviceTop(line, cellRatio_);
  const int rowBottom = DeviceTop(line + 1, cellRatio_);
  const int top = std::max(rowTop, clip.top());
  const int bottom = std::min(rowBottom, clip.bottom() + 1);
  if (top >= bottom) return;
  const std::string& text = lines_[static_cast<std::size_t>(line)];
  const std::vector<int>& xs = Layout(cellRatio_)[static_cast<std::size_t>(line)];
  const int left = clip.left();
  const int right = clip.right() + 1;
  // Each line of pixels is composed in a buffer from `left` on, then copied out whole: the
  // cells' chunks overlap and run past the clip, whose neighbours may be other widgets' pixels,
  // and writing them in a small buffer costs less than in the image. A chunk at a time: what one
  // copies beyond a cell, the next covers.
  std::vector<TPiece>& pieces = pieces_;
  pieces.clear();
  // The cursor's frames on this line, each from the left of its first cell to the right of its
  // last, in device pixels.
  std::vector<std::pair<int, int>> frames;
  for (std::size_t column = 0; column < text.size(); ++column) {
    if (!ShadeFramed(shades[column])) continue;
    if (frames.empty() || frames.back().second != xs[column]) {
      frames.emplace_back(xs[column], xs[column]);
    }
    frames.back().second = xs[column + 1];
  }
  // Where a glyph reaches into its neighbours' cells, the line's inks overlap in the order the
  // characters come: the cells give only their ground, and every glyph is drawn over them.
  const bool grounds = LineSpills(text);
  int x = xs[0];
  for (std::size_t column = 0; column <= text.size() && x < right; ++column) {
    const auto byte = static_cast<std::uint8_t>(column < text.size() ? text[column] : ' ');
    const int advance = deviceAdvance_[byte];
    if (x + advance > left) {
      const int from = std::max(x, left);  // a cell cut by the clip: from its middle
      const int pixels = (advance + ChunkPixels - 1) / ChunkPixels * ChunkPixels - (from - x);
      const TCellShade shade = shades[column];
      const bool bare = grounds || ShadeFramed(shade);
      pieces.push_back({Cell(bare ? std::uint8_t{' '} : byte, ShadeFill(shade)) +
                            qsizetype{from - x} * qsizetype{sizeof(QRgb)},
                        from - left, pixels / ChunkPixels, pixels % ChunkPixels});
    }
    x += advance;
  }
  const auto width = static_cast<std::size_t>(right - left);
  line_.resize(width + std::size_t(cellChunks_) * ChunkPixels);
  QRgb* buffer = line_.data();
  // Before the row and behind its end: the ground, over what the last chunk copied there.
  const QRgb base = ShadeBackground(TCellShade::Plain).rgb();
  std::fill(buffer, buffer + (std::clamp(xs[0], left, right) - left), base);
  QRgb* const end = buffer + (std::clamp(x, left, right) - left);
  QRgb* const bufferEnd = buffer + width;
  // Behind the row's end only the last cell's overhang changes from one line of pixels to the
  // next; the rest of the ground is filled once.
  std::fill(end, bufferEnd, base);
  QRgb* const overhang = std::min(end + std::ptrdiff_t{cellChunks_} * ChunkPixels, bufferEnd);
  const qsizetype cellStride = cellChunks_ * qsizetype{ChunkBytes};
  for (int y = top; y < bottom; ++y) {
    const qsizetype inCell = y - rowTop;
    for (const TPiece& piece : pieces) {
      const uchar* from = piece.Bits + inCell * cellStride;
      auto* into = reinterpret_cast<uchar*>(buffer + piece.X);
      for (int chunk = 0; chunk < piece.Chunks; ++chunk) {
        std::memcpy(into, from, ChunkBytes);
        into += ChunkBytes;
        from += ChunkBytes;
      }
      if (piece.Tail > 0) std::memcpy(into, from, std::size_t(piece.Tail) * sizeof(QRgb));
    }
    std::fill(end, overhang, base);
    for (const auto& [from, until] : frames) {
      DrawFrameLine(buffer, left, right, from, until, y - rowTop, rowBottom - y - 1);
    }
    std::memcpy(to.At(left, y), buffer, width * sizeof(QRgb));
  }
}

void TGlyphTextArea::ComposeRect(const TPixels& to, QRect clip) {
  const QRgb base = ShadeBackground(TCellShade::Plain).rgb();
  const auto fill = [&](int top, int bottom) {
    for (int y = std::max(top, clip.top()); y < std::min(bottom, clip.bottom() + 1); ++y) {
      std::fill(to.At(clip.left(), y), to.At(clip.right() + 1, y), base);
    }
  };
  const int count = LineCount();
  if (count == 0) {
    fill(clip.top(), clip.bottom() + 1);
    return;
  }
  fill(clip.top(), DeviceTop(0, cellRatio_));
  for (int line = 0; line < count; ++line) {
    if (DeviceTop(line + 1, cellRatio_) <= clip.top()) continue;
    if (DeviceTop(line, cellRatio_) > clip.bottom()) break;
    ComposeRow(to, line, LineShades(line), clip);
  }
  fill(DeviceTop(count, cellRatio_), clip.bottom() + 1);
}

void TGlyphTextArea::DrawSpilledGlyphs(QPainter& painter, int line,
                                       const std::vector<TCellShade>& shades, bool framedOnly) {
  const std::string& text = lines_[static_cast<std::size_t>(line)];
  const std::vector<int>& xs = Layout(cellRatio_)[static_cast<std::size_t>(line)];
  const int baseline = DeviceTop(line, cellRatio_) + deviceAscent_;
  for (std::size_t column = 0; column < text.size(); ++column) {
    if (framedOnly && !ShadeFramed(shades[column])) continue;
    const auto byte = static_cast<std::uint8_t>(text[column]);
    const TDumpGlyphs::TGlyph& glyph = Glyphs().Of(byte);
    if (glyph.Font < 0) continue;
    DrawGlyph(painter, deviceFonts_[std::size_t(glyph.Font)], glyph.Index,
              QPoint(xs[column], baseline), ShadeText(shades[column]));
  }
}

void TGlyphTextArea::PrepareCells(qreal ratio) {
  if (cellRatio_ != ratio) DropCells();
  cellRatio_ = ratio;
  if (!deviceFonts_.empty()) return;
  const TDumpGlyphs& glyphs = Glyphs();
  for (QRawFont font : glyphs.Fonts()) {
    font.setPixelSize(font.pixelSize() * ratio);
    deviceFonts_.push_back(font);
  }
  deviceAdvance_.assign(ByteValues, 0);
  for (int byte = 0; byte < ByteValues; ++byte) {
    deviceAdvance_[std::size_t(byte)] =
        DeviceAdvance(glyphs.Of(static_cast<std::uint8_t>(byte)).Advance, ratio);
  }
  deviceAscent_ = qRound(glyphs.Ascent() * ratio);
  for (QImage& atlas : atlases_) atlas = QImage();
  cellSpills_.assign(ByteValues, -1);
  const int widest = *std::max_element(deviceAdvance_.begin(), deviceAdvance_.end());
  cellChunks_ = (widest + ChunkPixels - 1) / ChunkPixels;
  cellHeight_ = qCeil(Pitch() * ratio) + 1;
}

// Composing into the device's own pixels saves the frame's copy, a whole pass over the pixels
// of a paint: the raster engine's images of the backing store, grab() and render() take it.
bool TGlyphTextArea::PaintDirect(QPainter& painter, const QPaintEvent& event) {
  QPaintEngine* engine = painter.paintEngine();
  if (engine == nullptr || engine->type() != QPaintEngine::Raster) return false;
  QPaintDevice* device = engine->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return false;
  auto* image = static_cast<QImage*>(device);
  // Opaque cells are the same pixels in both formats; a shared image would be copied by bits(),
  // away from the pixels the engine paints.
  const bool fits = image->format() == QImage::Format_RGB32 ||
                    image->format() == QImage::Format_ARGB32_Premultiplied;
  if (!fits || !image->isDetached()) return false;
  // Only the image's own scale and a move by whole device pixels.
  const QTransform transform = painter.deviceTransform();
  const qreal ratio = transform.m11();
  const QPoint origin(qRound(transform.dx()), qRound(transform.dy()));
  if (transform.type() > QTransform::TxScale || ratio != image->devicePixelRatio() ||
      transform.m22() != ratio || transform.dx() != origin.x() || transform.dy() != origin.y()) {
    return false;
  }
  PrepareCells(ratio);
  // What Qt lets this paint touch, never outside the viewport or the image.
  const QRegion allowed = engine->systemClip();
  QRegion clip =
      allowed.isEmpty() ? DeviceRegion(event.region(), ratio) : allowed.translated(-origin);
  clip &= QRect(0, 0, qCeil(viewport()->width() * ratio), qCeil(viewport()->height() * ratio));
  clip &= image->rect().translated(-origin);
  ++directPaints_;
  if (clip.isEmpty()) return true;
  const TPixels pixels{image->bits(), image->bytesPerLine(), origin};
  for (const QRect& rect : clip) ComposeRect(pixels, rect);
  DrawReachingGlyphs(painter, clip);
  return true;
}

void TGlyphTextArea::DrawReachingGlyphs(QPainter& painter, const QRegion& clip) {
  const int reach = SpillReach();
  const QRect bounds = clip.boundingRect();
  bool any = false;
  for (int line = 0; line < LineCount(); ++line) {
    const bool near = DeviceTop(line - reach, cellRatio_) <= bounds.bottom() &&
                      DeviceTop(line + reach + 1, cellRatio_) > bounds.top();
    if (!near) continue;
    // A line whose glyphs stay in their cells has only those in the cursor's frame to draw.
    const bool spills = LineSpills(lines_[static_cast<std::size_t>(line)]);
    const std::vector<TCellShade> shades = LineShades(line);
    if (!spills && std::none_of(shades.begin(), shades.end(), ShadeFramed)) continue;
    if (!any) {
      // In device pixels of the viewport, as the frame draws them.
      painter.save();
      painter.setWorldTransform(QTransform::fromScale(1 / cellRatio_, 1 / cellRatio_));
      painter.setClipRegion(clip);
      any = true;
    }
    DrawSpilledGlyphs(painter, line, shades, !spills);
  }
  if (any) painter.restore();
}

void TGlyphTextArea::ComposeFrame(QSize size) {
  if (frame_.size() != size) {
    frame_ = QImage(size, QImage::Format_RGB32);
    frame_.fill(ShadeBackground(TCellShade::Plain));
    rows_.clear();
  }
  const TPixels pixels{frame_.bits(), frame_.bytesPerLine(), QPoint(0, 0)};
  const QRect whole = frame_.rect();
  const QRgb base = ShadeBackground(TCellShade::Plain).rgb();
  const auto fillRows = [&](int top, int bottom) {
    for (int y = std::max(top, 0); y < std::min(bottom, frame_.height()); ++y) {
      std::fill(pixels.At(0, y), pixels.At(frame_.width(), y), base);
    }
  };
  // Which lines differ from what the frame holds.
  const int count = LineCount();
  const int composed = static_cast<int>(rows_.size());
  std::vector<std::vector<TCellShade>> shades(lines_.size());
  std::vector<bool> changed(lines_.size(), false);
  bool anyChanged = composed > count;
  for (int line = 0; line < count; ++line) {
    const auto at = static_cast<std::size_t>(line);
    shades[at] = LineShades(line);
    changed[at] =
        at >= rows_.size() || rows_[at].Text != lines_[at] || rows_[at].Shades != shades[at];
    anyChanged = anyChanged || changed[at];
  }
  if (!anyChanged) return;
  if (count == 0) {
    fillRows(0, frame_.height());
    rows_.clear();
    return;
  }
  // The rows composed again: the changed ones, and around a row whose glyphs reach out of their
  // cells, before or now, the rows they reach. The last row's band goes down to the frame's
  // bottom, over the rows no longer shown.
  const int reach = SpillReach();
  std::vector<bool> compose(static_cast<std::size_t>(count), false);
  const auto mark = [&](int first, int last) {
    for (int line = std::max(first, 0); line <= std::min(last, count - 1); ++line) {
      compose[std::size_t(line)] = true;
    }
  };
  if (composed > count) mark(count - 1, count - 1);
  for (int line = 0; line < std::max(count, composed); ++line) {
    const auto at = static_cast<std::size_t>(line);
    if (line < count && !changed[at]) continue;
    mark(line, line);
    const bool spilled = line < composed && rows_[at].Spills;
    if (spilled || (line < count && LineSpills(lines_[at]))) mark(line - reach, line + reach);
  }
  rows_.resize(std::min(rows_.size(), lines_.size()));
  const auto bandTop = [&](int line) { return line == 0 ? 0 : DeviceTop(line, cellRatio_); };
  const auto bandBottom = [&](int line) {
    return line == count - 1 ? frame_.height() : DeviceTop(line + 1, cellRatio_);
  };
  QRegion bands;
  for (int line = 0; line < count; ++line) {
    const auto at = static_cast<std::size_t>(line);
    if (!compose[at]) continue;
    if (line == 0) fillRows(0, DeviceTop(0, cellRatio_));
    if (line == count - 1) fillRows(DeviceTop(count, cellRatio_), frame_.height());
    ComposeRow(pixels, line, shades[at], whole);
    if (rows_.size() <= at) rows_.resize(at + 1);
    rows_[at] = TComposedRow{lines_[at], std::move(shades[at]), LineSpills(lines_[at])};
    bands += QRect(0, bandTop(line), frame_.width(), bandBottom(line) - bandTop(line));
  }
  // The glyphs that reach out of their cells, drawn over the new bands in the order of the
  // lines, as over a whole frame: any row that can reach one of them.
  std::vector<int> reaching;
  for (int line = 0; line < count; ++line) {
    const TComposedRow& row = rows_[std::size_t(line)];
    if (!row.Spills) {
      // Glyphs in the cursor's frame, over a band composed again.
      const bool framed = std::any_of(row.Shades.begin(), row.Shades.end(), ShadeFramed);
      if (framed && compose[std::size_t(line)]) reaching.push_back(line);
      continue;
    }
    bool near = false;
    for (int other = std::max(line - reach, 0); other <= std::min(line + reach, count - 1) && !near;
         ++other) {
      near = compose[std::size_t(other)];
    }
    if (near) reaching.push_back(line);
  }
  if (reaching.empty()) return;
  QPainter painter(&frame_);
  painter.setClipRegion(bands);
  for (const int line : reaching) {
    const TComposedRow& row = rows_[std::size_t(line)];
    DrawSpilledGlyphs(painter, line, row.Shades, !row.Spills);
  }
}

void TGlyphTextArea::PaintFromFrame(QPainter& painter, const QPaintEvent& event) {
  // The device pixels a pixel of this paint: the screen's ratio, or that of an image rendered to.
  const qreal ratio = painter.deviceTransform().m11();
  PrepareCells(ratio);
  ComposeFrame(QSize(qCeil(viewport()->width() * ratio), qCeil(viewport()->height() * ratio)));
  const QRect source = DeviceRect(event.rect(), ratio) & frame_.rect();
  if (source.isEmpty()) return;
  // The dirty part as an image of its own over the frame's pixels: Qt copies an image drawn
  // whole at a point line by line, where a part of one would go through its blending.
  QImage part(frame_.constScanLine(source.top()) + qsizetype{source.left()} * 4, source.width(),
              source.height(), frame_.bytesPerLine(), frame_.format());
  part.setDevicePixelRatio(ratio);
  painter.drawImage(QPointF(source.left() / ratio, source.top() / ratio), part);
}

void TGlyphTextArea::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  if (!PaintDirect(painter, *event)) PaintFromFrame(painter, *event);
}

// --- input ---

void TGlyphTextArea::wheelEvent(QWheelEvent* event) {
  event->accept();
  // Shift turns the wheel sideways, as in a browser, while the lines are wider than the
  // viewport; a tilting wheel or a touchpad's sideways swipe gives a horizontal delta of its own.
  QScrollBar* bar = horizontalScrollBar();
  const bool wide = scrollsSideways_ && bar->maximum() > bar->minimum();
  const bool turned = wide && (event->modifiers() & Qt::ShiftModifier) != 0;
  const int sideways = event->angleDelta().x() + (turned ? event->angleDelta().y() : 0);
  if (wide && sideways != 0) {
    const auto step = std::int64_t{sideways} * LinesPerNotch * bar->singleStep() / AnglePerNotch;
    bar->setValue(static_cast<int>(
        std::clamp<std::int64_t>(bar->value() - step, bar->minimum(), bar->maximum())));
  }
  if (turned) return;
  wheelRest_ += event->angleDelta().y();
  while (wheelRest_ >= AnglePerNotch || wheelRest_ <= -AnglePerNotch) {
    const bool up = wheelRest_ > 0;
    wheelRest_ += up ? -AnglePerNotch : AnglePerNotch;
    for (int i = 0; i < LinesPerNotch; ++i) {
      emit ScrollRequested(up ? QAbstractSlider::SliderSingleStepSub
                              : QAbstractSlider::SliderSingleStepAdd);
    }
  }
}

}  // namespace quib
