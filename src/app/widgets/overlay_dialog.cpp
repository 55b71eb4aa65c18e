/*
 * Lays a child widget over the whole window, centres the content on a card in it and keeps
 * keyboard focus inside until it closes. open() builds, shows and raises the dialog, then focuses
 * a control; the window's resize and layout events lead back to layoutCard(). Escape and scrim
 * clicks go through requestClose(), which may be refused, while closeDialog() closes without
 * asking. Dialogs can be stacked, and topmost() decides which of them guards the focus. A closed
 * dialog stays a child of the window until its deferred deletion runs, so m_closing marks it as
 * out of play.
 */
#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "theme.h"

namespace {

// Space kept between the card and the window's edges.
constexpr int kInsetX = 40;
constexpr int kInsetY = 24;

// A widget counts as inside itself, so the dialog passes this test too.
bool isInside(const QWidget *widget, const QWidget *ancestor)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}

} // namespace

OverlayDialog *OverlayDialog::open(QWidget *anchor, QWidget *content, const OverlayOptions &options)
{
    QWidget *window = anchor->window();
    auto *dialog = new OverlayDialog(window, content, options);
    dialog->show();
    dialog->raise();
    // Focus the first control of the content, or the dialog itself.
    QWidget *first = nullptr;
    // The focus chain is a loop through the window's other widgets as well, hence the isInside()
    // test, and the walk ends when it comes back to the dialog.
    for (QWidget *w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain()) {
        if (isInside(w, dialog) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(dialog) && w->isEnabled()) {
            first = w;
            break;
        }
    }
    (first ? first : static_cast<QWidget *>(dialog))->setFocus(Qt::PopupFocusReason);
    return dialog;
}

// The focused widget is recorded in the initializer list, before open() moves the focus into the
// dialog; closeDialog() needs it to give the focus back.
OverlayDialog::OverlayDialog(QWidget *window, QWidget *content, const OverlayOptions &options)
    : QWidget(window), m_content(content), m_options(options), m_focusBefore(QApplication::focusWidget())
{
    setObjectName(QStringLiteral("overlayDialog"));
    // Mouse events that go unhandled here, such as moves, would otherwise travel on to the window
    // behind.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(window->rect());
    m_keyboardFocusBefore = window->window()->testAttribute(Qt::WA_KeyboardFocusChange);

    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("overlayCard"));
    m_card->setStyleSheet(QStringLiteral("QFrame#overlayCard { background: %1; border-radius: %2px; }")
                              .arg(theme::css(theme::color::surface))
                              .arg(theme::radius::dialog));
    m_card->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(m_card);
    // Room under the content for the card's rounded bottom corners.
    layout->setContentsMargins(0, 0, 0, theme::radius::dialog * 3 / 4);
    layout->setSpacing(0);
    content->setParent(m_card);
    layout->addWidget(content);
    content->show();

    window->installEventFilter(this);
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { keepFocusInside(now); });
    layoutCard();
}

OverlayDialog::~OverlayDialog()
{
    disconnect(m_focusWatch);
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
}

OverlayDialog *OverlayDialog::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *dialog = qobject_cast<OverlayDialog *>(const_cast<QWidget *>(w)))
            return dialog;
    }
    return nullptr;
}

void OverlayDialog::closeDialogOf(const QWidget *widget)
{
    if (OverlayDialog *dialog = of(widget))
        dialog->closeDialog();
}

OverlayDialog *OverlayDialog::topmost(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    // Children are listed in stacking order (open() raises each new dialog).
    const QList<OverlayDialog *> dialogs = widget->window()->findChildren<OverlayDialog *>(Qt::FindDirectChildrenOnly);
    // Walked from the end because the last child is on top. A dialog that is closing is skipped,
    // though it is still in the list until it is deleted.
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if (!(*it)->m_closing && (*it)->isVisible())
            return *it;
    }
    return nullptr;
}

QRect OverlayDialog::cardGeometry() const
{
    return m_card->geometry();
}

void OverlayDialog::closeDialog()
{
    if (m_closing)
        return;
    // Set before hide(), because hiding moves the focus and keepFocusInside() must not pull it
    // back. It also makes a second call harmless, so closed() is emitted once.
    m_closing = true;
    hide();
    if (m_focusBefore && m_focusBefore->isVisible()) {
        m_focusBefore->setFocus(Qt::PopupFocusReason);
        m_focusBefore->window()->setAttribute(Qt::WA_KeyboardFocusChange, m_keyboardFocusBefore);
        m_focusBefore->update();
    }
    // Emitted before the deletion is scheduled, so directly connected slots can still read the
    // dialog and its content.
    emit closed();
    deleteLater();
}

void OverlayDialog::requestClose()
{
    // An unset mayClose counts as consent; it is tested first because calling an empty
    // std::function throws.
    if (!m_options.mayClose || m_options.mayClose())
        closeDialog();
}

// Sizes the card from the window's room, the optional maximum and the content's wishes, then
// centres it. In a 1000 x 700 window the room is 920 x 652; with a maximum of 600 x 500, content
// that prefers a width of 700 gets a card 600 wide. The room never goes below zero, however small
// the window is.
void OverlayDialog::layoutCard()
{
    const QSize room(qMax(0, width() - 2 * kInsetX), qMax(0, height() - 2 * kInsetY));
    QSize limit = room;
    // A default QSize is -1 x -1 and therefore not valid, which leaves the room as the only limit.
    if (m_options.maxSize.isValid())
        limit = limit.boundedTo(m_options.maxSize);
    const QMargins margins = m_card->layout()->contentsMargins();
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    QSize size;
    if (m_options.fill) {
        size = limit;
    } else {
        // The content's preferred size within its own limits, plus the card's margins.
        const QSize hint = m_content->sizeHint()
                               .expandedTo(m_content->minimumSizeHint())
                               .expandedTo(m_content->minimumSize())
                               .boundedTo(m_content->maximumSize());
        size.setWidth(qMin(hint.width() + frame.width(), limit.width()));
        const int contentWidth = size.width() - frame.width();
        // Asked with the width after capping, since wrapping content grows taller as it gets
        // narrower. Without a positive answer the hint's height is used.
        const int forWidth = m_content->hasHeightForWidth() ? m_content->heightForWidth(contentWidth) : -1;
        size.setHeight(qMin((forWidth > 0 ? forWidth : hint.height()) + frame.height(), limit.height()));
    }
    QRect card(QPoint(0, 0), size);
    card.moveCenter(rect().center());
    m_card->setGeometry(card);
}

void OverlayDialog::keepFocusInside(QWidget *now)
{
    // Only the topmost dialog acts; otherwise two stacked dialogs would pull the focus back and
    // forth. A null `now` (no widget has the focus) and focus in another top-level window are left
    // alone.
    if (m_closing || !now || topmost(this) != this || now->window() != window())
        return;
    if (!isInside(now, this))
        setFocus(Qt::OtherFocusReason);
}

bool OverlayDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutCard();
    }
    // The content's preferred size may have changed although the window's size has not, so the
    // card is measured again.
    if (watched == parentWidget() && event->type() == QEvent::LayoutRequest)
        layoutCard();
    return QWidget::eventFilter(watched, event);
}

void OverlayDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::color::scrim);
    // A soft shadow under the card, drawn cheaply as a few widening translucent outlines.
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = m_card->geometry();
    QColor shade = theme::color::shadow;
    // The alpha falls from 24 at i = 1 to 4 at i = 6. Each path is filled whole, so the layers add
    // up to the darkest tone next to the card, which as a child widget is painted over them. The
    // offset of 2 moves the shadow down.
    for (int i = 1; i <= 6; ++i) {
        shade.setAlpha(qMax(0, 28 - i * 4));
        QPainterPath path;
        path.addRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), theme::radius::dialog + i, theme::radius::dialog + i);
        painter.fillPath(path, shade);
    }
}

void OverlayDialog::mousePressEvent(QMouseEvent *event)
{
    // Presses on empty parts of the card arrive here too, because a plain QFrame passes them up.
    // Remembering where the press began keeps a drag from the card out to the scrim from closing
    // the dialog.
    m_pressOnScrim = !m_card->geometry().contains(event->position().toPoint());
    event->accept();
}

void OverlayDialog::mouseReleaseEvent(QMouseEvent *event)
{
    const bool onScrim = !m_card->geometry().contains(event->position().toPoint());
    if (m_pressOnScrim && onScrim && m_options.closeOnScrimClick)
        requestClose();
    m_pressOnScrim = false;
    event->accept();
}

void OverlayDialog::keyPressEvent(QKeyEvent *event)
{
    // A focused child gets the key first, so Escape arrives here only if the child left it
    // unhandled.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        requestClose();
        return;
    }
    // Keys that nothing inside wanted stop here, so they never reach the window behind.
    event->accept();
}

// A child's default Tab handling asks its parents in turn, so the request ends up here. Returning
// true even with no control to focus stops it from going on to the window.
bool OverlayDialog::focusNextPrevChild(bool next)
{
    // Cycle through the dialog's own controls only.
    QList<QWidget *> chain;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isInside(w, this) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            chain << w;
    }
    if (chain.isEmpty())
        return true;
    const int at = chain.indexOf(QApplication::focusWidget());
    const int count = int(chain.size());
    // Adding count - 1 steps back without a negative remainder. With three controls, forward from
    // 2 gives 3 % 3 = 0 and back from 0 gives 2 % 3 = 2. If the focus is on none of them, as when
    // the dialog itself has it, forward starts at the first and back at the last.
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
