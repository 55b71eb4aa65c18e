/*
 * Paints each line's comparison mark under the highlighted text, as a full background, a thin bar
 * on top of it, or both.
 */
#include "compare/diff_text_view.h"

#include <QPainter>

#include "compare/compare_result.h"
#include "compare/difference_colors.h"

namespace {

// The bar where the other side has a value this one lacks, in logical pixels.
constexpr qreal kBarHeight = 2;

} // namespace

DiffTextView::DiffTextView(QWidget *parent) : JsonSyntaxView(parent) {}

void DiffTextView::setMarkedText(PreparedTextPtr text, std::shared_ptr<const std::vector<std::uint8_t>> marks)
{
    // Stored before the text is handed over, so a line painted for the new text finds its own
    // marks.
    m_marks = std::move(marks);
    setPreparedText(std::move(text));
}

std::uint8_t DiffTextView::markOf(int line) const
{
    if (!m_marks || line < 0 || std::size_t(line) >= m_marks->size())
        return 0;
    return (*m_marks)[std::size_t(line)];
}

void DiffTextView::paintLineBackground(QPainter &painter, int line, const QRectF &box) const
{
    const std::uint8_t mark = markOf(line);
    if (mark == 0)
        return;
    if (const LineMark background = backgroundOf(mark); background != LineMark::none)
        painter.fillRect(box, lineBackgroundColor(background));
    if (const LineMark bar = barOf(mark); bar != LineMark::none)
        painter.fillRect(QRectF(box.left(), box.top(), box.width(), kBarHeight), markStrongColor(bar));
}
