/*
 * Shows the entries as painted tiles and turns mouse and key input on them into two signals, one
 * to open an entry and one to delete it. The delegate takes texts and the selected state from the
 * model's roles, and asks the view which tile and which button are under the pointer. Painting,
 * hit testing and tooltips get the delete button's place from one shared function, so it reacts
 * where it is drawn. Mouse moves update the hover state and repaint the tiles concerned; a press
 * is remembered until the release, which decides whether the two make a click.
 */
#include "entries/entry_list_view.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "core/entries/deep_search.h"
#include "entries/entry_list_model.h"
#include "icons.h"
#include "theme.h"

namespace {

constexpr int kPadX = 12;
constexpr int kPadY = 10;
constexpr int kBarWidth = 3;
constexpr int kIconSize = 18;
constexpr int kTextX = kPadX + kIconSize + 10;
constexpr int kNameHeight = 20;
constexpr int kDateHeight = 15;
constexpr int kBadgeGap = 4;
constexpr int kBadgeHeight = 20;
constexpr int kDeleteSize = 28;
constexpr int kDeleteIcon = 18;

QFont nameFont(bool selected)
{
    return theme::uiFont(14, selected ? QFont::DemiBold : QFont::Normal);
}

QFont dateFont()
{
    return theme::uiFont(11);
}

QFont badgeFont()
{
    return theme::uiFont(11, QFont::Medium);
}

// A row without a match type has no badge, nor has a match in the name, which the tile shows
// anyway. sizeHint() and paint() both ask here, so the height reserved and the parts drawn agree.
bool hasBadge(const QModelIndex &index)
{
    const QVariant type = index.data(EntryListModel::MatchTypeRole);
    return type.isValid() && type.toInt() != int(quorvel::MatchType::name);
}

// QRect::right() is the last column inside the tile, hence the + 1. In a tile 300 wide starting at
// 0, right() is 299 and the button covers columns 264 to 291, leaving 8 free.
QRect deleteRectIn(const QRect &tile)
{
    return {tile.right() - 8 - kDeleteSize + 1, tile.center().y() - kDeleteSize / 2, kDeleteSize, kDeleteSize};
}

// Paints one tile: background and bar by state, icon, name, date, match badge, delete button.
class EntryTileDelegate final : public QStyledItemDelegate {
public:
    explicit EntryTileDelegate(EntryListView *view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // 55 pixels without a badge (10 + 20 + 15 + 10), 79 with one. paint() steps down by the
        // same constants, so a new row in the tile must be added in both places.
        const int height = kPadY + kNameHeight + kDateHeight + (hasBadge(index) ? kBadgeGap + kBadgeHeight : 0) + kPadY;
        return {option.rect.width(), height};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        using namespace theme;
        // The view hands the same painter to tile after tile, so the changed pen, brush, font and
        // hint must not leak into the next one.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect tile = option.rect;
        const bool selected = index.data(EntryListModel::SelectedRole).toBool();
        const bool hovered = m_view->hoveredIndex() == index;

        if (selected) {
            painter->fillRect(tile, color::primaryTint);
            painter->fillRect(QRect(tile.left(), tile.top(), kBarWidth, tile.height()), color::primary);
        } else if (hovered) {
            painter->fillRect(tile, color::surfaceHover);
        }

        // The row the arrow keys, Enter and Delete act on, while the list has the keyboard focus.
        if ((option.state & QStyle::State_HasFocus) && m_view->hasFocus()) {
            painter->setPen(QPen(color::primary, 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(tile).adjusted(2, 2, -2, -2), radius::small, radius::small);
        }

        const bool showDelete = selected || hovered;
        // The text gives way to the button while it shows. In a tile 300 wide at 0 the text gets
        // 251 pixels, and 220 with the button, so a long name is cut shorter on hover.
        const int textRight = (showDelete ? deleteRectIn(tile).left() - 4 : tile.right() - 8);
        const int textWidth = qMax(0, textRight - (tile.left() + kTextX));
        int y = tile.top() + kPadY;

        icons::paint(*painter, QRectF(tile.left() + kPadX, tile.center().y() - kIconSize / 2.0, kIconSize, kIconSize),
                     QStringLiteral("data_object"), selected ? color::primary : color::textMuted);

        const QFont name = nameFont(selected);
        painter->setFont(name);
        painter->setPen(selected ? color::primaryDeep : color::textStrong);
        const QString nameText =
            QFontMetrics(name).elidedText(index.data(EntryListModel::NameRole).toString(), Qt::ElideRight, textWidth);
        painter->drawText(QRect(tile.left() + kTextX, y, textWidth, kNameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          nameText);
        y += kNameHeight;

        painter->setFont(dateFont());
        painter->setPen(color::textFaint);
        const QString date = index.data(EntryListModel::DateRole).toString();
        painter->drawText(QRect(tile.left() + kTextX, y, textWidth, kDateHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          date);
        // It is the presence of a value that marks the entry; the value itself is the reason,
        // which the tooltip shows.
        if (index.data(EntryListModel::NotSavedRole).isValid()) {
            // The pill starts 6 pixels after the date. With a long date in a narrow tile the room
            // left can be negative, which paintNotSaved() handles by drawing nothing.
            const int dateWidth = QFontMetrics(dateFont()).horizontalAdvance(date);
            paintNotSaved(*painter,
                          QRect(tile.left() + kTextX + dateWidth + 6, y, textWidth - dateWidth - 6, kDateHeight));
        }
        y += kDateHeight;

        if (hasBadge(index)) {
            y += kBadgeGap;
            paintBadge(*painter, QRect(tile.left() + kTextX, y, textWidth, kBadgeHeight), index);
        }

        if (showDelete) {
            const QRect button = deleteRectIn(tile);
            if (m_view->isDeleteButtonHovered(index)) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(color::dangerHover);
                painter->drawEllipse(button);
            }
            // An inset of 5 on each side leaves an 18 pixel icon in the 28 pixel circle.
            icons::paint(*painter, QRectF(button).adjusted(5, 5, -5, -5), QStringLiteral("delete_outline"),
                         m_view->isDeleteButtonHovered(index) ? color::danger : color::textMuted);
        }
        painter->restore();
    }

private:
    // The red "Not saved" pill beside the date of an entry that exists only in memory.
    static void paintNotSaved(QPainter &painter, const QRect &room)
    {
        using namespace theme;
        const QFont font = badgeFont();
        const QString label = QStringLiteral("Not saved");
        constexpr int padX = 5;
        const int width = qMin(room.width(), QFontMetrics(font).horizontalAdvance(label) + 2 * padX);
        // No more room than the two paddings (10 pixels) means no space for text, so no pill is
        // drawn.
        if (width <= 2 * padX)
            return;
        const QRect box(room.left(), room.top(), width, room.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(color::errorTint);
        painter.drawRoundedRect(box, radius::small - 2, radius::small - 2);
        painter.setFont(font);
        painter.setPen(color::errorText);
        painter.drawText(box, Qt::AlignCenter, label);
    }

    static void paintBadge(QPainter &painter, const QRect &room, const QModelIndex &index)
    {
        using namespace theme;
        // Name matches were ruled out by hasBadge(), so whatever is not a key match is labelled as
        // a value match.
        const bool key = index.data(EntryListModel::MatchTypeRole).toInt() == int(quorvel::MatchType::key);
        const QColor ink = key ? color::primaryStrong : color::amberText;
        const QColor fill = key ? color::primaryTint : color::amberTint;
        const QString label = (key ? QStringLiteral("key: ") : QStringLiteral("val: ")) +
                              index.data(EntryListModel::MatchTextRole).toString();
        const QFont font = badgeFont();
        const QFontMetrics fm(font);
        constexpr int padX = 6;
        constexpr int icon = 12;
        constexpr int gap = 4;
        // Padding, icon and gap take 28 pixels (2 * 6 + 12 + 4), so a room of 220 leaves 192 for
        // the label. The box then shrinks to the text that is really shown.
        const int textRoom = qMax(0, room.width() - 2 * padX - icon - gap);
        const QString shown = fm.elidedText(label, Qt::ElideRight, textRoom);
        const int width = qMin(room.width(), 2 * padX + icon + gap + fm.horizontalAdvance(shown));
        const QRect box(room.left(), room.top(), width, room.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, radius::small - 2, radius::small - 2);
        icons::paint(painter, QRectF(box.left() + padX, box.center().y() - icon / 2.0 + 0.5, icon, icon),
                     key ? QStringLiteral("key") : QStringLiteral("tag"), ink);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRect(box.left() + padX + icon + gap, box.top(), textRoom, box.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

    // The view is also this delegate's QObject parent, so it owns the delegate and not the other
    // way round.
    EntryListView *m_view;
};

} // namespace

EntryListView::EntryListView(QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("entryList"));
    setItemDelegate(new EntryTileDelegate(this));
    // Without tracking, move events come only while a button is held, and hovering would not be
    // noticed.
    setMouseTracking(true);
    // The selected tile is the one the model reports through SelectedRole. Qt's own selection
    // stays off; the current index still serves the keyboard.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Tiles with a badge are taller, so the height of one row can't stand for the rest.
    setUniformItemSizes(false);
    // Together with the transparent style this lets the background of the parent widget show
    // through between and behind the tiles.
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    setCursor(Qt::PointingHandCursor);
}

QRect EntryListView::deleteButtonRect(const QModelIndex &index) const
{
    return deleteRectIn(visualRect(index));
}

bool EntryListView::showsDeleteButton(const QModelIndex &index) const
{
    // The validity check comes first because an invalid index equals an empty m_hovered, which
    // would count as a hovered tile.
    return index.isValid() && (index == m_hovered || index.data(EntryListModel::SelectedRole).toBool());
}

bool EntryListView::isDeleteButtonHovered(const QModelIndex &index) const
{
    return m_hoverOnDelete && index == m_hovered;
}

void EntryListView::setHover(const QModelIndex &index, bool onDelete)
{
    // Mouse moves within the same part of a tile end here, without a repaint.
    if (index == m_hovered && onDelete == m_hoverOnDelete)
        return;
    // Both the tile left and the tile entered need a repaint, so the old index is kept before it
    // is overwritten.
    const QModelIndex old = m_hovered;
    m_hovered = index;
    m_hoverOnDelete = onDelete;
    if (old.isValid())
        viewport()->update(visualRect(old));
    if (index.isValid())
        viewport()->update(visualRect(index));
}

void EntryListView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Kept as a persistent index, so it follows its entry if rows are inserted or removed before
    // the release.
    m_pressed = indexAt(pos);
    m_pressOnDelete = m_pressed.isValid() && showsDeleteButton(m_pressed) && deleteButtonRect(m_pressed).contains(pos);
    QListView::mousePressEvent(event);
}

void EntryListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const bool onDelete = index.isValid() && showsDeleteButton(index) && deleteButtonRect(index).contains(pos);
    // Press and release must hit the same part of the same tile. Pressing on the tile's text and
    // releasing on its delete button gives neither signal, so sliding onto the button can't start
    // a deletion.
    const bool click =
        event->button() == Qt::LeftButton && index.isValid() && index == m_pressed && onDelete == m_pressOnDelete;
    // Forgotten at each release, so a later release without its own press can't match an old tile.
    m_pressed = QPersistentModelIndex();
    QListView::mouseReleaseEvent(event);
    if (!click)
        return;
    // The signals go out last: a slot may change the model, and the plain index must not be used
    // after that.
    if (onDelete)
        emit deleteClicked(index);
    else
        emit entryClicked(index);
}

void EntryListView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // No need to ask showsDeleteButton() here: the tile under the pointer becomes the hovered one,
    // and so shows its button.
    setHover(index, index.isValid() && deleteButtonRect(index).contains(pos));
    QListView::mouseMoveEvent(event);
}

void EntryListView::leaveEvent(QEvent *event)
{
    setHover({}, false);
    QListView::leaveEvent(event);
}

void EntryListView::keyPressEvent(QKeyEvent *event)
{
    // The key works on the current row, wherever the mouse is. The base class doesn't see it, so
    // its own handling of Enter doesn't run as well.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit entryClicked(currentIndex());
        return;
    }
    if (event->key() == Qt::Key_Delete && currentIndex().isValid()) {
        emit deleteClicked(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}

bool EntryListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        // Over empty space the index is invalid and gives an invalid QVariant, so the last branch
        // hides the tip.
        const QVariant notSaved = index.data(EntryListModel::NotSavedRole);
        if (showsDeleteButton(index) && deleteButtonRect(index).contains(help->pos()))
            QToolTip::showText(help->globalPos(), QStringLiteral("Delete"), viewport(), deleteButtonRect(index));
        else if (notSaved.isValid())
            QToolTip::showText(help->globalPos(), QStringLiteral("Not saved: ") + notSaved.toString(), viewport(),
                               visualRect(index));
        else
            QToolTip::hideText();
        // Handled in full here, so the base class doesn't look for a tooltip of its own.
        return true;
    }
    // Moving onto the scroll bar leaves the viewport but not the view, so leaveEvent() alone would
    // keep the tile hovered.
    if (event->type() == QEvent::Leave)
        setHover({}, false);
    return QListView::viewportEvent(event);
}
