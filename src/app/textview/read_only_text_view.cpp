/*
 * Shows a prepared text by laying out and painting just the lines in view. The scroll position is
 * a shown line plus a pixel offset into it, held in m_topLine and m_topOffset; setTop() keeps it
 * in range and the vertical scroll bar follows in whole lines. Layouts are made by layoutOf() when
 * a line's height or glyphs are first needed, then kept until clearLayouts(). A change of text,
 * font, wrapping or width must therefore clear them first and call updateScrollRange() after,
 * since heights change. The selection is a pair of UTF-16 offsets, m_anchor and the moving
 * m_cursor, shared by mouse, find and accessibility code.
 */
#include "textview/read_only_text_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <algorithm>

#include "find/find_bar.h"
#include "find/text_navigator.h"
#include "textview/read_only_text_accessible.h"
#include "settings/settings.h"
#include "theme.h"

namespace {

// How many line layouts are kept before the cache starts over: far more than a screen holds.
constexpr std::size_t kLayoutCacheLimit = 4000;
// One line box is scrolled per tick, so a drag held outside the view moves about 25 lines a
// second.
constexpr int kAutoScrollIntervalMs = 40;
// The code views' font size and line box height (a multiple of the size).
constexpr qreal kCodeFontSize = 13;
constexpr qreal kCodeLineHeight = 1.5;

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

ReadOnlyTextView::ReadOnlyTextView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    setViewportMargins(m_padX, m_padY, m_padX, m_padY);
    m_font = font();
    m_textColor = palette().color(QPalette::Text);
    // The vertical bar counts shown lines, not pixels, so a step of 1 is one line.
    verticalScrollBar()->setSingleStep(1);
    m_navigator = new TextNavigator(this, this);
    installReadOnlyTextAccessible();
    connect(&theme::schemeSignals(), &theme::SchemeSignals::schemeChanged, this, &ReadOnlyTextView::adaptColors);
    setWordWrap(appSettings().wordWrap());
    // Zoom matters only for the code style, as applyCodeStyle() is where the font size is derived
    // from it.
    connect(&appSettings(), &Settings::changed, this, [this](Settings::Key key) {
        if (key == Settings::Key::wordWrap)
            setWordWrap(appSettings().wordWrap());
        else if (key == Settings::Key::zoomSteps && m_codeStyle)
            applyCodeStyle();
    });
}

// In the code style the colours are read afresh from the theme. Colours set by a caller have no
// such source, so each is mapped to the new scheme, and run formats without a foreground stay
// without one. The kept layouts hold copies of the run formats and must go.
void ReadOnlyTextView::adaptColors()
{
    if (m_codeStyle) {
        m_textColor = theme::color::tokenPlain;
        m_runFormats = tokenFormats();
    } else {
        m_textColor = theme::adapt(m_textColor);
        for (QTextCharFormat &format : m_runFormats) {
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                format.setForeground(theme::adapt(format.foreground().color()));
        }
    }
    clearLayouts();
    viewport()->update();
}

void ReadOnlyTextView::setWordWrap(bool wrap)
{
    if (wrap == m_wrap)
        return;
    // Must be set before clearLayouts() and updateScrollRange(), which both lay out or reset
    // according to it.
    m_wrap = wrap;
    m_scrollX = 0;
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    clearLayouts();
    updateScrollRange();
    viewport()->update();
}

// Only lines already laid out have a known width, so the range grows as wider lines come into view
// and shrinks only in clearLayouts(). A widest line of 1200.3 pixels in an 800 pixel viewport
// gives 1201 - 800 = 401.
void ReadOnlyTextView::updateHorizontalRange() const
{
    if (m_wrap)
        return;
    QScrollBar *bar = horizontalScrollBar();
    const int range = qMax(0, qCeil(m_widestLine) - viewport()->width());
    if (range > bar->maximum()) {
        bar->setRange(0, range);
        bar->setPageStep(viewport()->width());
        bar->setSingleStep(qMax(1, qRound(lineBox())));
    }
}

// The event carries the range in ascending order, so the caret is set apart: after a backward
// selection it is at the start, not the end. Nothing is built while no assistive technology is
// active.
void ReadOnlyTextView::notifySelection()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextSelectionEvent selection(this, int(std::min(m_anchor, m_cursor)), int(std::max(m_anchor, m_cursor)));
    selection.setCursorPosition(int(m_cursor));
    QAccessible::updateAccessibility(&selection);
}

ReadOnlyTextView::~ReadOnlyTextView() = default;

void ReadOnlyTextView::applyCodeStyle()
{
    // From here on scheme and zoom changes restyle the view by themselves. At 150 percent zoom the
    // 13 pixel base becomes 19.5.
    m_codeStyle = true;
    setTextFont(theme::monoFont(kCodeFontSize * appSettings().zoomPercent() / 100.0), kCodeLineHeight);
    setTextColor(theme::color::tokenPlain);
    setRunFormats(tokenFormats());
}

// Takes over the text, or null for none, and drops all that refers to offsets in the old one:
// selection, drag, scroll position, layouts and matches. The decoded copy must be gone before the
// navigator is told, or a call of text() from there would return the old text.
void ReadOnlyTextView::setPreparedText(PreparedTextPtr prepared)
{
    m_prepared = std::move(prepared);
    m_anchor = m_cursor = 0;
    m_selecting = false;
    m_autoScroll.stop();
    m_topLine = 0;
    m_topOffset = 0;
    clearLayouts();
    updateScrollRange();
    viewport()->update();
    m_matches.reset();
    m_wholeText.reset();
    m_navigator->targetTextChanged();
}

QString ReadOnlyTextView::text() const
{
    if (!m_prepared)
        return {};
    // Decoded once for the find bar and assistive technology, which read the whole text.
    if (!m_wholeText)
        m_wholeText = m_prepared->wholeText();
    return *m_wholeText;
}

void ReadOnlyTextView::setTextFont(const QFont &font, qreal lineHeight)
{
    m_font = font;
    m_lineHeight = lineHeight;
    clearLayouts();
    updateScrollRange();
    viewport()->update();
}

// The base colour is the painter's pen at paint time, so layouts stay valid and a repaint is
// enough.
void ReadOnlyTextView::setTextColor(const QColor &color)
{
    m_textColor = color;
    viewport()->update();
}

void ReadOnlyTextView::setRunFormats(const TokenFormats &formats)
{
    // layoutOf() copies these into each layout, so the layouts are made anew.
    m_runFormats = formats;
    clearLayouts();
    viewport()->update();
}

void ReadOnlyTextView::setPadding(int horizontal, int vertical)
{
    m_padX = horizontal;
    m_padY = vertical;
    setViewportMargins(m_padX, m_padY, m_padX, m_padY);
}

// The pixel size is -1 for a font set in points, which is then converted: 10 points at 96 dpi are
// 13.3 pixels, and a line height of 1.5 makes a box of 20.
qreal ReadOnlyTextView::lineBox() const
{
    const qreal size = m_font.pixelSize() > 0 ? qreal(m_font.pixelSize()) : m_font.pointSizeF() * logicalDpiY() / 72.0;
    return size * m_lineHeight;
}

// The floor of 20 pixels keeps a usable row width when the viewport is collapsed.
qreal ReadOnlyTextView::textWidth() const
{
    return qMax(20, viewport()->width());
}

// Destroys the layouts, so a reference got from layoutOf() must not be used afterwards. The runs
// go as well, since m_runsLine would otherwise match the same line number in another text; -1
// matches no line. Without wrapping the horizontal range starts again from nothing.
void ReadOnlyTextView::clearLayouts()
{
    m_layouts.clear();
    m_runs.clear();
    m_runsLine = -1;
    m_widestLine = 0;
    if (!m_wrap) {
        horizontalScrollBar()->setRange(0, 0);
        m_scrollX = 0;
    }
}

// Returns the kept layout of a shown line or makes it, with its colours and rows. The line must
// exist in m_prepared. The reference holds until clearLayouts().
QTextLayout &ReadOnlyTextView::layoutOf(int line) const
{
    if (const auto found = m_layouts.find(line); found != m_layouts.end())
        return *found->second;

    const std::uint32_t start = m_prepared->lineStart(line);
    const std::uint32_t end = m_prepared->lineEnd(line);
    QString lineText = m_prepared->lineText(line);
    // A carriage return would end the visual line early; show it as a space, keeping offsets.
    lineText.replace(QLatin1Char('\r'), QLatin1Char(' '));

    auto layout = std::make_unique<QTextLayout>(lineText, m_font);
    QTextOption option;
    option.setWrapMode(m_wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);

    if (m_prepared->highlighted) {
        // The runs of a text line are cut once, however many shown lines it was cut into.
        const int first = m_prepared->wholeLineOf(line).first;
        if (first != m_runsLine) {
            m_runs = m_prepared->tokensOfWholeLine(first);
            m_runsLine = first;
        }
        // Runs count from the start of the text line, formats from the start of the shown piece.
        // For the second piece of a cut line, which covers units 10000 to 20000, a run from 9995
        // to 10005 becomes the format 0 to 5; its first half goes to the piece before.
        const std::uint32_t pieceStart = start - m_prepared->lineStart(first);
        const std::uint32_t pieceEnd = end - m_prepared->lineStart(first);
        QList<QTextLayout::FormatRange> formats;
        // Runs are in order and do not overlap: start at the first that reaches into the piece.
        auto run = std::partition_point(m_runs.begin(), m_runs.end(), [pieceStart](const PreparedText::Run &r) {
            return r.start + r.length <= pieceStart;
        });
        for (; run != m_runs.end() && run->start < pieceEnd; ++run) {
            const std::uint32_t from = std::max(run->start, pieceStart);
            const std::uint32_t to = std::min(run->start + run->length, pieceEnd);
            if (from < to)
                formats.append({int(from - pieceStart), int(to - from), m_runFormats[std::size_t(run->kind)]});
        }
        layout->setFormats(formats);
    }

    const qreal box = lineBox();
    const qreal width = textWidth();
    qreal y = 0;
    layout->beginLayout();
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
        // Setting the width is what lays out the row, so its height can be read only after this.
        row.setLineWidth(width);
        // The spare height of the line box is split above and below the glyphs.
        row.setPosition(QPointF(0, y + (box - row.height()) / 2));
        // Rows advance by the box, not by their own height, which lets heightOf() multiply rows by
        // boxes and offsetAt() divide by one.
        y += box;
    }
    layout->endLayout();
    if (!m_wrap && layout->lineCount() > 0) {
        m_widestLine = std::max(m_widestLine, layout->lineAt(0).naturalTextWidth());
        updateHorizontalRange();
    }

    // The map takes over the pointer, not the object, so this reference stays good after the move.
    QTextLayout &result = *layout;
    m_layouts.emplace(line, std::move(layout));
    return result;
}

// Lays the line out if need be, so asking for the height of many lines is costly. A line without
// rows still counts as one.
qreal ReadOnlyTextView::heightOf(int line) const
{
    return qMax(1, layoutOf(line).lineCount()) * lineBox();
}

QList<QTextLayout::FormatRange> ReadOnlyTextView::lineFormats(int line) const
{
    if (!m_prepared || line < 0 || line >= m_prepared->lineCount())
        return {};
    return layoutOf(line).formats();
}

// Finds the furthest scroll position, then brings the current one within it. Only about a
// screenful of lines at the end is measured, whatever the length of the text.
void ReadOnlyTextView::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    m_maxTopLine = 0;
    m_maxTopOffset = 0;
    if (m_prepared && m_prepared->lineCount() > 0 && viewport()->height() > 0) {
        // Walk up from the last line until a screen is filled: that is the furthest top.
        const qreal available = viewport()->height();
        int line = m_prepared->lineCount() - 1;
        qreal filled = heightOf(line);
        while (filled < available && line > 0) {
            --line;
            filled += heightOf(line);
        }
        m_maxTopLine = line;
        // The part of the top line that does not fit: with a view of 100 pixels and lines of 30,
        // four lines fill 120, so the top is three lines above the last, 20 pixels in.
        m_maxTopOffset = qMax<qreal>(0, filled - available);
    }
    // A new range can change the bar's value, which ends in scrollContentsBy(); the flag stops
    // that from setting the top to a whole line and losing its pixel offset.
    m_settingScrollBar = true;
    bar->setRange(0, m_maxTopLine);
    bar->setPageStep(qMax(1, int(viewport()->height() / lineBox())));
    m_settingScrollBar = false;
    setTop(m_topLine, m_topOffset);
}

// All vertical scrolling ends here. Line and offset are compared as one position with the furthest
// top, and anything beyond it becomes that top. It needs the limits from updateScrollRange() to be
// current.
void ReadOnlyTextView::setTop(int line, qreal offset)
{
    const int lineCount = m_prepared ? m_prepared->lineCount() : 0;
    line = std::clamp(line, 0, qMax(0, lineCount - 1));
    offset = qMax<qreal>(0, offset);
    if (line > m_maxTopLine || (line == m_maxTopLine && offset > m_maxTopOffset)) {
        line = m_maxTopLine;
        offset = m_maxTopOffset;
    }
    if (line != m_topLine || offset != m_topOffset) {
        m_topLine = line;
        m_topOffset = offset;
        viewport()->update();
    }
    m_settingScrollBar = true;
    verticalScrollBar()->setValue(m_topLine);
    m_settingScrollBar = false;
}

void ReadOnlyTextView::scrollToLine(int line)
{
    setTop(line, 0);
}

// Does nothing when the line is already in full view. The sum stops once it passes the bottom, so
// a far line does not cause all lines up to it to be laid out.
void ReadOnlyTextView::ensureLineVisible(int line)
{
    if (line > m_topLine || (line == m_topLine && m_topOffset == 0)) {
        // Visible when the line ends above the bottom of the view.
        qreal bottom = -m_topOffset;
        for (int shown = m_topLine; shown <= line && bottom <= viewport()->height(); ++shown)
            bottom += heightOf(shown);
        if (bottom <= viewport()->height())
            return;
    }
    // Leaves up to a third of the view above the line for context: in 300 pixels with lines of 20,
    // four lines (80 pixels) are kept, as a fifth would reach 100.
    int top = line;
    qreal above = 0;
    while (top > 0 && above + heightOf(top - 1) < viewport()->height() / 3.0)
        above += heightOf(--top);
    setTop(top, 0);
}

// The starts must be in ascending order, as painting searches them by halves. If lengths are
// given, there must be one for each start, and `length` must be the longest, since it decides how
// far back painting looks.
void ReadOnlyTextView::setSearchMatches(std::shared_ptr<const std::vector<qsizetype>> starts, qsizetype length,
                                        std::shared_ptr<const std::vector<qsizetype>> lengths)
{
    m_matches = std::move(starts);
    m_matchLength = length;
    m_matchLengths = std::move(lengths);
    viewport()->update();
}

// A negative length puts the caret before the anchor. Both ends are cut to the text: start 90 and
// length 20 in a text of 100 select 90 to 100. The view scrolls to the anchor's line, not the
// caret's.
void ReadOnlyTextView::selectRange(qsizetype start, qsizetype length)
{
    if (!m_prepared)
        return;
    const auto size = qsizetype(m_prepared->size());
    m_anchor = std::uint32_t(std::clamp<qsizetype>(start, 0, size));
    m_cursor = std::uint32_t(std::clamp<qsizetype>(start + length, 0, size));
    if (m_prepared->lineCount() > 0)
        ensureLineVisible(lineOfOffset(m_anchor));
    viewport()->update();
    notifySelection();
}

void ReadOnlyTextView::scrollByPixels(qreal delta)
{
    if (!m_prepared || m_prepared->lineCount() == 0)
        return;
    int line = m_topLine;
    qreal offset = m_topOffset + delta;
    const int last = m_prepared->lineCount() - 1;
    while (offset > 0 && line < last && offset >= heightOf(line)) {
        offset -= heightOf(line);
        ++line;
    }
    while (offset < 0 && line > 0) {
        --line;
        offset += heightOf(line);
    }
    setTop(line, offset);
}

// Replaces the base scrolling, as the text is painted from the stored position. A vertical move
// made by the user lands on the start of a line; one made by this class has the flag set and is
// ignored.
void ReadOnlyTextView::scrollContentsBy(int dx, int)
{
    if (dx != 0) {
        m_scrollX = horizontalScrollBar()->value();
        viewport()->update();
        return;
    }
    if (!m_settingScrollBar)
        setTop(verticalScrollBar()->value(), 0);
}

void ReadOnlyTextView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Row breaks and the horizontal range depend on the width, so nothing laid out before can be
    // kept.
    clearLayouts();
    updateScrollRange();
}

void ReadOnlyTextView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        viewport()->update();
}

void ReadOnlyTextView::paintEvent(QPaintEvent *event)
{
    if (!m_prepared)
        return;
    // Trimmed before the loop, as clearing inside it would destroy the layout being drawn.
    if (m_layouts.size() > kLayoutCacheLimit)
        clearLayouts();

    QPainter painter(viewport());
    painter.setPen(m_textColor);
    const QRect clip = event->rect();
    const std::uint32_t selectionStart = std::min(m_anchor, m_cursor);
    const std::uint32_t selectionEnd = std::max(m_anchor, m_cursor);
    QTextCharFormat selectionFormat;
    // Read from the palette at each paint, so a palette change needs only a repaint.
    selectionFormat.setBackground(palette().brush(QPalette::Highlight));
    selectionFormat.setForeground(palette().brush(QPalette::HighlightedText));
    QTextCharFormat matchFormat;
    matchFormat.setBackground(theme::color::searchMatch);

    qreal y = -m_topOffset;
    for (int line = m_topLine; line < m_prepared->lineCount() && y < clip.bottom() + 1; ++line) {
        QTextLayout &layout = layoutOf(line);
        const qreal height = heightOf(line);
        if (y + height >= clip.top()) {
            QList<QTextLayout::FormatRange> selections;
            const std::uint32_t start = m_prepared->lineStart(line);
            const std::uint32_t end = m_prepared->lineEnd(line);
            // The search starts one match length before the line, less one: for a line at 100 and
            // length 5 that is 96, the first start whose match still reaches unit 100.
            if (m_matches) {
                // The matches that reach into this line, cut to it.
                auto match =
                    std::lower_bound(m_matches->begin(), m_matches->end(), qsizetype(start) - m_matchLength + 1);
                for (; match != m_matches->end() && *match < qsizetype(end); ++match) {
                    const qsizetype from = std::max<qsizetype>(*match, start);
                    const qsizetype length =
                        m_matchLengths ? (*m_matchLengths)[std::size_t(match - m_matches->begin())] : m_matchLength;
                    const qsizetype to = std::min<qsizetype>(*match + length, end);
                    if (to <= from)
                        continue; // a shorter match that ends before this line

                    selections.append({int(from - start), int(to - from), matchFormat});
                }
            }
            // Added after the matches so that the selection is drawn over them where both cover
            // the same text.
            const std::uint32_t from = std::max(selectionStart, start);
            const std::uint32_t to = std::min(selectionEnd, end);
            if (from < to)
                selections.append({int(from - start), int(to - from), selectionFormat});
            paintLineBackground(painter, line, QRectF(0, y, viewport()->width(), height));
            layout.draw(&painter, QPointF(-m_scrollX, y), selections, clip);
        }
        // Lines above the clip are not drawn, but their height still counts for those below.
        y += height;
    }
}

// Pixel deltas from touchpads are used as they are. Otherwise 120 units are one notch: with three
// lines per notch, a notch down scrolls three line boxes. A purely sideways movement is ignored
// and so left to the parent.
void ReadOnlyTextView::wheelEvent(QWheelEvent *event)
{
    qreal delta = 0;
    if (!event->pixelDelta().isNull())
        delta = -event->pixelDelta().y();
    else
        delta = -event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * lineBox();
    if (delta == 0) {
        event->ignore();
        return;
    }
    scrollByPixels(delta);
    event->accept();
}

// The arrow, page, Home and End keys scroll the view and leave caret and selection alone.
void ReadOnlyTextView::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event->key() == Qt::Key_Down) {
        scrollByPixels(lineBox());
    } else if (event->key() == Qt::Key_Up) {
        scrollByPixels(-lineBox());
    } else if (event->key() == Qt::Key_PageDown) {
        // One line box of the old page stays in view, and a view lower than two boxes still moves
        // by a whole one.
        scrollByPixels(qMax(lineBox(), viewport()->height() - lineBox()));
    } else if (event->key() == Qt::Key_PageUp) {
        scrollByPixels(-qMax(lineBox(), viewport()->height() - lineBox()));
    } else if (event == QKeySequence::MoveToStartOfDocument || event->key() == Qt::Key_Home) {
        setTop(0, 0);
    } else if (event == QKeySequence::MoveToEndOfDocument || event->key() == Qt::Key_End) {
        setTop(m_maxTopLine, m_maxTopOffset);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

int ReadOnlyTextView::lineOfOffset(std::uint32_t offset) const
{
    const auto &starts = m_prepared->lineStarts;
    const auto it = std::upper_bound(starts.begin(), starts.end(), offset);
    return int(it - starts.begin()) - 1;
}

// The height is kept within the viewport, so a point above or below it gives a place in the first
// or last row in view. The result never passes the line's end, and points below the text fall in
// its last row.
std::uint32_t ReadOnlyTextView::offsetAt(const QPoint &viewportPos) const
{
    if (!m_prepared || m_prepared->lineCount() == 0)
        return 0;
    qreal y = std::clamp(viewportPos.y(), 0, qMax(0, viewport()->height() - 1)) + m_topOffset;
    int line = m_topLine;
    const int last = m_prepared->lineCount() - 1;
    while (line < last && y >= heightOf(line)) {
        y -= heightOf(line);
        ++line;
    }
    const QTextLayout &layout = layoutOf(line);
    const std::uint32_t start = m_prepared->lineStart(line);
    if (layout.lineCount() == 0)
        return start;
    const int row = std::clamp(int(y / lineBox()), 0, layout.lineCount() - 1);
    const int column = layout.lineAt(row).xToCursor(viewportPos.x() + m_scrollX);
    return std::min<std::uint32_t>(start + std::uint32_t(qMax(0, column)), m_prepared->lineEnd(line));
}

void ReadOnlyTextView::extendSelectionTo(const QPoint &viewportPos)
{
    const std::uint32_t offset = offsetAt(viewportPos);
    if (offset != m_cursor) {
        m_cursor = offset;
        viewport()->update();
        notifySelection();
    }
}

void ReadOnlyTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_prepared) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const std::uint32_t offset = offsetAt(event->position().toPoint());
    // With Shift the anchor stays, so the click extends the selection.
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_anchor = offset;
    m_cursor = offset;
    m_selecting = true;
    m_lastDragPos = event->position().toPoint();
    viewport()->update();
    notifySelection();
    event->accept();
}

void ReadOnlyTextView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    m_lastDragPos = event->position().toPoint();
    extendSelectionTo(m_lastDragPos);
    // While the mouse is held outside no move events come, so a timer keeps scrolling. It is not
    // started again while it runs, as each small move would then put off the next tick.
    const bool outside = m_lastDragPos.y() < 0 || m_lastDragPos.y() >= viewport()->height();
    if (outside && !m_autoScroll.isActive())
        m_autoScroll.start(kAutoScrollIntervalMs, this);
    else if (!outside)
        m_autoScroll.stop();
    event->accept();
}

void ReadOnlyTextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_selecting) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_selecting = false;
    m_autoScroll.stop();
    // Where the platform has a separate selection clipboard, as X11 does, the selected text goes
    // there for pasting with the middle button.
    if (hasSelection() && QApplication::clipboard()->supportsSelection())
        QApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
    event->accept();
}

// Selects the word at the click, or the single unit there if it is no word character. With "foo
// bar" starting at offset 50, a click at 55 is index 5, grows to 4 to 7 and selects 54 to 57. All
// pieces of a cut line are taken together, so a word across a cut is found whole.
void ReadOnlyTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_prepared || m_prepared->isEmpty()) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // A word never reaches past its text line: only that line is looked at.
    std::uint32_t start = offsetAt(event->position().toPoint());
    const auto [first, last] = m_prepared->wholeLineOf(lineOfOffset(start));
    const std::uint32_t lineStart = m_prepared->lineStart(first);
    const QString text = m_prepared->mid(lineStart, m_prepared->lineEnd(last));
    const auto size = std::uint32_t(text.size());
    std::uint32_t at = start - lineStart;
    std::uint32_t end = at;
    if (at < size && isWordChar(text.at(at))) {
        while (at > 0 && isWordChar(text.at(at - 1)))
            --at;
        while (end < size && isWordChar(text.at(end)))
            ++end;
        start = lineStart + at;
        end += lineStart;
    } else {
        end = start + 1;
    }
    // Past the last character the single unit would reach beyond the text; cut, it leaves an empty
    // selection.
    end = std::min(end, m_prepared->size());
    m_anchor = start;
    m_cursor = end;
    viewport()->update();
    notifySelection();
    event->accept();
}

void ReadOnlyTextView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_autoScroll.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    if (m_lastDragPos.y() < 0)
        scrollByPixels(-lineBox());
    else if (m_lastDragPos.y() >= viewport()->height())
        scrollByPixels(lineBox());
    // After the scroll other text lies under the same mouse position, so the selection is extended
    // without any move.
    extendSelectionTo(m_lastDragPos);
}

void ReadOnlyTextView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyAction = menu.addAction(tr("&Copy"), this, &ReadOnlyTextView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(hasSelection());
    menu.addSeparator();
    QAction *selectAllAction = menu.addAction(tr("Select All"), this, &ReadOnlyTextView::selectAll);
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    selectAllAction->setEnabled(m_prepared && !m_prepared->isEmpty());
    // Runs until the menu is closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

// Only the selected range is decoded, not the whole text, and in ascending order whichever way it
// was selected.
QString ReadOnlyTextView::selectedText() const
{
    if (!m_prepared || !hasSelection())
        return {};
    const std::uint32_t from = std::min(m_anchor, m_cursor);
    const std::uint32_t to = std::max(m_anchor, m_cursor);
    return m_prepared->mid(from, to);
}

// Unlike selectRange(), this leaves the scroll position as it is.
void ReadOnlyTextView::selectAll()
{
    if (!m_prepared)
        return;
    m_anchor = 0;
    m_cursor = m_prepared->size();
    viewport()->update();
    notifySelection();
}

void ReadOnlyTextView::copy() const
{
    // Without a selection the clipboard keeps what it holds.
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}
