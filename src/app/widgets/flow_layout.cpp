/*
 * Places items row by row at their preferred widths. rowsAt decides how many visible items go on
 * each row, and arrange turns those counts into positions and a total height. Both setGeometry and
 * heightForWidth go through arrange, so the height promised for a width matches the rows then laid
 * out.
 */
#include "widgets/flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent), m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items; takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize FlowLayout::sizeHint() const
{
    // Preferred: everything on one row.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        const QSize hint = item->sizeHint();
        // A gap goes in front of an item only when some width came before it: hints of 50 and 30
        // with a gap of 16 make 96.
        width += hint.width() + (width > 0 ? m_gap : 0);
        height = qMax(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // Since items can wrap to a row each, the widest and tallest minimums are enough.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QList<int> FlowLayout::rowsAt(int width) const
{
    QList<int> rows;
    int used = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const int w = item->sizeHint().width();
        // The first item is taken whatever its width, so no row is empty. With a width of 200, a
        // gap of 16 and three items of 80, two take 176, the third would need 272 and wraps: the
        // result is 2, 1.
        if (rows.isEmpty() || used + m_gap + w > width) {
            rows.append(1);
            used = w;
        } else {
            ++rows.last();
            used += m_gap + w;
        }
    }
    return rows;
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QList<int> rows = rowsAt(area.width());
    int y = area.y();
    int index = 0;
    for (const int inRow : rows) {
        QList<QLayoutItem *> row;
        // Skips the same empty items as rowsAt; if the two tests differed, index would drift and
        // could run past the list.
        while (int(row.size()) < inRow) {
            QLayoutItem *item = m_items.at(index++);
            if (!item->isEmpty())
                row.append(item);
        }
        int rowWidth = 0;
        int rowHeight = 0;
        for (const QLayoutItem *item : row) {
            rowWidth += item->sizeHint().width();
            rowHeight = qMax(rowHeight, item->sizeHint().height());
        }
        rowWidth += m_gap * int(row.size() - 1);
        // Centred unless an edge is asked for: a row of 176 in 200 starts 12 in.
        int x = area.x() + (area.width() - rowWidth) / 2;
        if (m_rowAlignment & Qt::AlignLeft)
            x = area.x();
        else if (m_rowAlignment & Qt::AlignRight)
            x = area.x() + area.width() - rowWidth;
        for (QLayoutItem *item : row) {
            const QSize hint = item->sizeHint();
            // When only measuring, positions are computed but no item is moved. Items in a row all
            // get the height of its tallest.
            if (apply)
                item->setGeometry(QRect(QPoint(x, y), QSize(hint.width(), rowHeight)));
            x += hint.width() + m_gap;
        }
        y += rowHeight + m_gap;
    }
    // Takes back the gap added after the last row: two rows of 30 with a gap of 16 end at 92, less
    // 16 is 76. Without rows, just the margins count.
    if (!rows.isEmpty())
        y -= m_gap;
    return y - rect.y() + contentsMargins().bottom();
}
