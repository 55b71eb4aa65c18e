/*
 * Shows a timed message bar as a direct child of the window. show() dismisses the visible bar
 * before building the next, and the bar ends through its timer, its action button or a direct
 * call, each by way of dismiss(). place() asks findArea() for the marked widget to sit in, follows
 * that widget with an event filter and works out the bar's geometry. It runs on construction, on a
 * text change and when the window or the area moves or resizes.
 */
#include "widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "icons.h"
#include "theme.h"
#include "widgets/buttons.h"
#include "widgets/overlay_dialog.h"

namespace {

QColor fillOf(SnackKind kind)
{
    switch (kind) {
    case SnackKind::error:
        return theme::color::snackError;
    case SnackKind::warning:
        return theme::color::snackWarning;
    case SnackKind::success:
        return theme::color::snackSuccess;
    }
    return theme::color::snackError;
}

QString iconOf(SnackKind kind)
{
    switch (kind) {
    case SnackKind::error:
        return QStringLiteral("error_outline");
    case SnackKind::warning:
        return QStringLiteral("warning");
    case SnackKind::success:
        return QStringLiteral("check_circle");
    }
    return {};
}

constexpr int kMargin = 16;
constexpr int kMaxWidth = 640;

// Counts the widget and all its parents, so of two nested areas the inner one has the larger
// number.
int depthOf(const QWidget *widget)
{
    int depth = 0;
    for (const QWidget *w = widget; w; w = w->parentWidget())
        ++depth;
    return depth;
}

} // namespace

SnackBar *SnackBar::show(QWidget *anchor, const QString &text, SnackKind kind, int durationMs, SnackAction action)
{
    QWidget *window = anchor->window();
    // dismiss() hides the old bar at once, so current() stops finding it although its deletion is
    // still pending.
    if (SnackBar *old = current(window))
        old->dismiss();
    auto *bar = new SnackBar(window, text, kind, durationMs, std::move(action));
    // The static show() hides the inherited one by name, so the base class must be spelled out.
    bar->QFrame::show();
    bar->raise();
    return bar;
}

SnackBar *SnackBar::current(const QWidget *anchor)
{
    if (!anchor)
        return nullptr;
    const auto bars = anchor->window()->findChildren<SnackBar *>(Qt::FindDirectChildrenOnly);
    for (SnackBar *bar : bars) {
        if (bar->isVisible())
            return bar;
    }
    return nullptr;
}

void SnackBar::setArea(QWidget *area)
{
    area->setProperty(kSnackBarArea, true);
}

SnackBar::SnackBar(QWidget *window, const QString &text, SnackKind kind, int durationMs, SnackAction action)
    : QFrame(window), m_kind(kind)
{
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#snackBar { background: %1; border-radius: %2px; }")
                      .arg(theme::css(fillOf(kind)))
                      .arg(theme::radius::medium));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(10);
    auto *icon = new QLabel(this);
    icon->setPixmap(icons::pixmap(iconOf(kind), theme::color::onBrand, 20, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("snackText"));
    m_label->setWordWrap(true);
    // Markup in a message is shown as typed instead of being interpreted.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(theme::uiFont(14, QFont::Medium));
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, theme::color::onBrand);
    m_label->setPalette(p);
    row->addWidget(m_label, 1);
    if (!action.label.isEmpty()) {
        m_action = makeTextButton(action.label, theme::color::onBrand, this);
        m_action->setObjectName(action.label);
        m_action->setAccessibleName(action.label);
        m_action->setToolTip(action.toolTip);
        // The bar is hidden before `run` is called, so a message that `run` shows does not meet
        // this one on screen. The deletion is deferred, which keeps this lambda and its captured
        // function alive during the call.
        connect(m_action, &QPushButton::clicked, this, [this, run = std::move(action.run)] {
            dismiss();
            if (run)
                run();
        });
        row->addWidget(m_action, 0, Qt::AlignVCenter);
    }

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SnackBar::dismiss);
    m_timer->start(durationMs);

    window->installEventFilter(this);
    place();
}

QString SnackBar::text() const
{
    return m_label->text();
}

// The timer is not restarted, so a changed text shares the time that is left. A text that wraps to
// more lines makes the bar grow upwards, as place() fixes its lower edge.
void SnackBar::setText(const QString &text)
{
    if (m_label->text() == text)
        return;
    m_label->setText(text);
    place();
}

void SnackBar::dismiss()
{
    hide();
    deleteLater();
}

QWidget *SnackBar::findArea() const
{
    QWidget *window = parentWidget();
    // Inside the dialog on top, when one is open: the window behind it is out of reach anyway.
    QWidget *scope = OverlayDialog::topmost(window);
    if (!scope)
        scope = window;
    QWidget *best = nullptr;
    for (QWidget *candidate : scope->findChildren<QWidget *>()) {
        if (!candidate->property(kSnackBarArea).toBool() || !candidate->isVisible())
            continue;
        // With the whole window as the scope, areas that belong to a dialog are passed over.
        if (scope == window && OverlayDialog::of(candidate))
            continue;
        // Strictly deeper wins, so among areas of equal depth the first one found is kept.
        if (!best || depthOf(candidate) > depthOf(best))
            best = candidate;
    }
    return best;
}

void SnackBar::place()
{
    QWidget *window = parentWidget();
    QWidget *area = findArea();
    // The filter moves along with the area; left on the old one, it would keep reporting a place
    // the bar no longer uses.
    if (area != m_area) {
        if (m_area)
            m_area->removeEventFilter(this);
        m_area = area;
        if (area)
            area->installEventFilter(this);
    }
    const QRect room = area ? QRect(area->mapTo(window, QPoint(0, 0)), area->size()) : window->rect();
    // A room 1000 wide gives min(640, 968) = 640 and a left offset of 180; a room 400 wide gives
    // 368 and an offset of 16.
    const int width = qMax(0, qMin(kMaxWidth, room.width() - 2 * kMargin));
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    // QRect::bottom() is top + height - 1, hence the + 1. In a room 700 high starting at 0, a bar
    // 44 high gets y = 699 + 1 - 16 - 44 = 640 and ends 16 pixels above the foot.
    setGeometry(room.left() + (room.width() - width) / 2, room.bottom() + 1 - kMargin - height, width, height);
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    const bool moved = event->type() == QEvent::Resize || event->type() == QEvent::Move;
    if ((watched == parentWidget() || (m_area && watched == m_area.data())) && moved)
        place();
    return QFrame::eventFilter(watched, event);
}
