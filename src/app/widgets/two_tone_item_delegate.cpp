/*
 * Paints an item in two steps: the style draws the row without its text, then the lead and the
 * rest are drawn by hand into the rectangle the style reserves for text. The lead takes the width
 * it needs and the rest gets what remains. Subclasses supply both strings through partsOf().
 */
#include "widgets/two_tone_item_delegate.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

#include "theme.h"

void TwoToneItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The style draws the row's background and selection; the texts are drawn here.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // Left in place, the style would draw this text underneath the two parts.
    item.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const Parts parts = partsOf(index);
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(2, 0, -2, 0);
    const bool selected = option.state & QStyle::State_Selected;
    const QColor selectedInk = option.palette.highlightedText().color();
    painter->save();
    painter->setFont(option.font);
    const QFontMetrics metrics(option.font);
    // One pixel of slack: fractional glyph widths would otherwise elide a lead that fits.
    const int leadWidth = std::min(metrics.horizontalAdvance(parts.lead) + 1, text.width());
    // On a selected row both texts take the palette's highlighted ink, as their own colours are
    // not matched to the selection's background.
    painter->setPen(selected ? selectedInk : theme::color::tokenKey);
    painter->drawText(QRect(text.left(), text.top(), leadWidth, text.height()), Qt::AlignVCenter,
                      metrics.elidedText(parts.lead, parts.leadElide, leadWidth));
    // In 200 pixels, a lead that measures 60 takes 61 and leaves 139; a lead that fills the row
    // leaves 0.
    const QRect rest(text.left() + leadWidth, text.top(), text.width() - leadWidth, text.height());
    painter->setPen(selected ? selectedInk : parts.restInk);
    painter->drawText(rest, Qt::AlignVCenter, metrics.elidedText(parts.rest, Qt::ElideRight, rest.width()));
    painter->restore();
}
