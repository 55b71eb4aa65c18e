/*
 * Shows text that may break inside a word when no word boundary fits. layOut() serves both
 * measuring and painting, so the height reported to the parent layout agrees with the lines drawn.
 * Changes of text or font call updateGeometry() to have that height asked for again.
 */
#include "widgets/wrap_anywhere_label.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include "theme.h"

namespace {

QTextOption wrapOption()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Lays out `text` (one paragraph per line break) at `width`; returns the height it takes and,
// with a painter, draws it.
int layOut(const QString &text, const QFont &font, int width, QPainter *painter)
{
    const QFontMetrics metrics(font);
    qreal y = 0;
    // Empty parts are kept and a layout gives even an empty paragraph one line, so blank lines
    // take up height and an empty text is one line high.
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(wrapOption());
        layout.beginLayout();
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // Keeps the line width positive when the widget has no width yet.
            line.setLineWidth(qMax(1, width));
            line.setPosition(QPointF(0, y));
            // y runs on across paragraphs, so each line's position is already relative to the
            // label's top and the layouts are drawn at (0, 0).
            y += metrics.lineSpacing();
        }
        layout.endLayout();
        if (painter)
            layout.draw(painter, QPointF(0, 0));
    }
    return qCeil(y);
}

} // namespace

WrapAnywhereLabel::WrapAnywhereLabel(const QString &text, QWidget *parent)
    : QWidget(parent), m_text(text), m_color(theme::color::textStrong)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrapAnywhereLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    // Needed besides updateGeometry(), as the new text may leave the size unchanged and so cause
    // no repaint.
    update();
}

void WrapAnywhereLabel::setColor(const QColor &color)
{
    m_color = color;
    update();
}

int WrapAnywhereLabel::heightForWidth(int width) const
{
    return layOut(m_text, font(), width, nullptr);
}

QSize WrapAnywhereLabel::sizeHint() const
{
    // As wide as the longest line, capped so that a long value asks to wrap rather than widen.
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString &line : m_text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    // A longest line of 250 gives a width of 251 with no wrapping; one of 900 gives 400, and the
    // height then counts the wrapped lines.
    const int width = qMin(widest + 1, 400);
    return {width, heightForWidth(width)};
}

// One average character wide, so a layout may squeeze the label far below its preferred width and
// let it wrap.
QSize WrapAnywhereLabel::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth(), fontMetrics().lineSpacing()};
}

void WrapAnywhereLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The colour is adapted at each paint while m_color keeps the value it was given.
    painter.setPen(theme::adapt(m_color));
    layOut(m_text, font(), width(), &painter);
}

void WrapAnywhereLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
