/*
 * Places two child widgets side by side, or one above the other when their preferred widths and
 * the gap do not fit. oneRow() makes that choice for both heightForWidth() and arrange(), so the
 * height promised to the parent layout matches what is laid out. There is no QLayout: resizes and
 * layout requests call arrange() directly.
 */
#include "widgets/two_part_row.h"

#include <QEvent>
#include <algorithm>

TwoPartRow::TwoPartRow(QWidget *lead, QWidget *trail, Qt::Alignment trailAlignment, QWidget *parent)
    : QWidget(parent), m_lead(lead), m_trail(trail), m_trailAlignment(trailAlignment)
{
    lead->setParent(this);
    trail->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Parent layouts ask heightForWidth() only when the size policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize TwoPartRow::sizeHint() const
{
    const QSize lead = m_lead->sizeHint();
    const QSize trail = m_trail->sizeHint();
    return {lead.width() + kGap + trail.width(), std::max(lead.height(), trail.height())};
}

// Stacked parts each have a full row, so the wider of the two sets the least width, not their sum.
QSize TwoPartRow::minimumSizeHint() const
{
    return {std::max(narrowest(m_lead), narrowest(m_trail)), sizeHint().height()};
}

// A part that wraps can shrink to its minimum; any other part keeps its preferred width.
int TwoPartRow::narrowest(const QWidget *part)
{
    return part->hasHeightForWidth() ? part->minimumSizeHint().width() : part->sizeHint().width();
}

QSize TwoPartRow::sizeOnOwnRow(const QWidget *part, int width)
{
    const QSize hint = part->sizeHint();
    const int partWidth = std::min(hint.width(), width);
    return {partWidth, part->hasHeightForWidth() ? part->heightForWidth(partWidth) : hint.height()};
}

bool TwoPartRow::hasHeightForWidth() const
{
    return true;
}

int TwoPartRow::heightForWidth(int width) const
{
    const QSize lead = m_lead->sizeHint();
    const QSize trail = m_trail->sizeHint();
    return oneRow(width) ? std::max(lead.height(), trail.height())
                         : sizeOnOwnRow(m_lead, width).height() + kGap + sizeOnOwnRow(m_trail, width).height();
}

bool TwoPartRow::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // A child's size hint may have changed. The parent layout is told, and the parts are
        // arranged at once because no resize event follows if this widget keeps its size.
        updateGeometry();
        arrange();
    }
    return QWidget::event(event);
}

void TwoPartRow::resizeEvent(QResizeEvent *)
{
    arrange();
}

// Parts 100 and 200 wide need 100 + 8 + 200 = 308: at 308 they share a row, at 307 they stack.
bool TwoPartRow::oneRow(int width) const
{
    return sizeHint().width() <= width;
}

void TwoPartRow::arrange()
{
    if (oneRow(width())) {
        const QSize lead = m_lead->sizeHint();
        const QSize trail = m_trail->sizeHint();
        const int height = std::max(lead.height(), trail.height());
        m_lead->setGeometry(0, (height - lead.height()) / 2, lead.width(), lead.height());
        const int x = m_trailAlignment & Qt::AlignRight ? width() - trail.width() : lead.width() + kGap;
        m_trail->setGeometry(x, (height - trail.height()) / 2, trail.width(), trail.height());
    } else {
        const QSize lead = sizeOnOwnRow(m_lead, width());
        const QSize trail = sizeOnOwnRow(m_trail, width());
        const int trailX = m_trailAlignment & Qt::AlignRight ? width() - trail.width() : 0;
        m_lead->setGeometry(0, 0, lead.width(), lead.height());
        m_trail->setGeometry(trailX, lead.height() + kGap, trail.width(), trail.height());
    }
}
