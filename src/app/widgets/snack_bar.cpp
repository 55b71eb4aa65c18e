#include "widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "icons.h"
#include "theme.h"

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

} // namespace

SnackBar *SnackBar::show(QWidget *anchor, const QString &text, SnackKind kind, int durationMs)
{
    QWidget *window = anchor->window();
    if (SnackBar *old = current(window))
        old->dismiss();
    auto *bar = new SnackBar(window, text, kind, durationMs);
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

SnackBar::SnackBar(QWidget *window, const QString &text, SnackKind kind, int durationMs) : QFrame(window), m_kind(kind)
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
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(theme::uiFont(14, QFont::Medium));
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, theme::color::onBrand);
    m_label->setPalette(p);
    row->addWidget(m_label, 1);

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

void SnackBar::dismiss()
{
    hide();
    deleteLater();
}

void SnackBar::place()
{
    const QWidget *window = parentWidget();
    const int width = qMin(kMaxWidth, window->width() - 2 * kMargin);
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - kMargin - height, width, height);
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}
