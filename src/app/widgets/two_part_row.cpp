#include "widgets/two_part_row.h"

#include <QEvent>
#include <algorithm>

TwoPartRow::TwoPartRow(QWidget *lead, QWidget *trail, Qt::Alignment trailAlignment, QWidget *parent)
    : QWidget(parent), m_lead(lead), m_trail(trail), m_trailAlignment(trailAlignment)
{
    lead->setParent(this);
    trail->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize TwoPartRow::sizeHint() const
{
    const QSize lead = m_lead->sizeHint();
    const QSize trail = m_trail->sizeHint();
    return {lead.width() + kGap + trail.width(), std::max(lead.height(), trail.height())};
}

QSize TwoPartRow::minimumSizeHint() const
{
    return {std::max(m_lead->sizeHint().width(), m_trail->sizeHint().width()), sizeHint().height()};
}

bool TwoPartRow::hasHeightForWidth() const
{
    return true;
}

int TwoPartRow::heightForWidth(int width) const
{
    const QSize lead = m_lead->sizeHint();
    const QSize trail = m_trail->sizeHint();
    return oneRow(width) ? std::max(lead.height(), trail.height()) : lead.height() + kGap + trail.height();
}

bool TwoPartRow::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        arrange();
    }
    return QWidget::event(event);
}

void TwoPartRow::resizeEvent(QResizeEvent *)
{
    arrange();
}

bool TwoPartRow::oneRow(int width) const
{
    return sizeHint().width() <= width;
}

void TwoPartRow::arrange()
{
    const QSize lead = m_lead->sizeHint();
    const QSize trail(std::min(m_trail->sizeHint().width(), width()), m_trail->sizeHint().height());
    const int trailX = m_trailAlignment & Qt::AlignRight ? width() - trail.width() : 0;
    if (oneRow(width())) {
        const int height = std::max(lead.height(), trail.height());
        m_lead->setGeometry(0, (height - lead.height()) / 2, lead.width(), lead.height());
        const int x = m_trailAlignment & Qt::AlignRight ? width() - trail.width() : lead.width() + kGap;
        m_trail->setGeometry(x, (height - trail.height()) / 2, trail.width(), trail.height());
    } else {
        m_lead->setGeometry(0, 0, std::min(lead.width(), width()), lead.height());
        m_trail->setGeometry(trailX, lead.height() + kGap, trail.width(), trail.height());
    }
}
