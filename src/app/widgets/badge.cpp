/*
 * Draws an icon and a text on a rounded tint. The constructor creates either an eliding or a
 * wrapping label, and the setters work on whichever exists; changes of icon or style go through
 * applyStyle(), which recolours the whole badge.
 */
#include "widgets/badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "icons.h"
#include "theme.h"
#include "widgets/elided_label.h"

namespace {
constexpr int kIconSize = 14;
}

Badge::Badge(const QString &icon, const QString &text, const Style &style, QWidget *parent, bool wrap)
    : QFrame(parent), m_icon(icon), m_style(style)
{
    setObjectName(QStringLiteral("badge"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(4);
    m_iconLabel = new QLabel(this);
    m_iconLabel->setFixedSize(kIconSize, kIconSize);
    // Beside wrapped text the icon stays at the first line instead of the middle of the block.
    row->addWidget(m_iconLabel, 0, wrap ? Qt::AlignTop : Qt::AlignVCenter);
    if (wrap) {
        m_wrapped = new QLabel(text, this);
        m_wrapped->setWordWrap(true);
        m_wrapped->setTextFormat(Qt::PlainText);
        m_wrapped->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(m_wrapped, 1);
    } else {
        m_line = new ElidedLabel(text, this);
        row->addWidget(m_line, 1);
        // The one-line form grows no wider than its text but may shrink, which is when the label
        // elides.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    // Needs the label created above, as does applyStyle().
    setTextFont(theme::uiFont(12, QFont::DemiBold));
    applyStyle();
}

void Badge::setText(const QString &text)
{
    // Exactly one of m_line and m_wrapped is set, for the badge's whole life, so a null m_line
    // means the wrapping form.
    if (m_line)
        m_line->setText(text);
    else
        m_wrapped->setText(text);
}

QString Badge::text() const
{
    return m_line ? m_line->text() : m_wrapped->text();
}

void Badge::setIcon(const QString &icon)
{
    m_icon = icon;
    applyStyle();
}

void Badge::setStyle(const Style &style)
{
    m_style = style;
    applyStyle();
}

void Badge::setTextFont(const QFont &font)
{
    if (m_line)
        m_line->setFont(font);
    else
        m_wrapped->setFont(font);
}

void Badge::applyStyle()
{
    // The selector names this frame, so the background and radius do not spread to the child
    // labels.
    setStyleSheet(QStringLiteral("QFrame#badge { background: %1; border-radius: %2px; }")
                      .arg(theme::css(m_style.background))
                      .arg(theme::radius::small));
    const QColor iconColor = m_style.icon.isValid() ? m_style.icon : m_style.text;
    m_iconLabel->setVisible(!m_icon.isEmpty());
    if (!m_icon.isEmpty())
        m_iconLabel->setPixmap(icons::pixmap(m_icon, iconColor, kIconSize, devicePixelRatioF()));
    if (m_line) {
        m_line->setColor(m_style.text);
    } else {
        QPalette p = m_wrapped->palette();
        p.setColor(QPalette::WindowText, m_style.text);
        m_wrapped->setPalette(p);
    }
}

void Badge::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the badge does not count, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}
