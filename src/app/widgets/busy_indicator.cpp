/*
 * Shows a spinner and, once the work is first reported as cancellable, a progress label and a
 * Cancel button beside it. The constructor builds the spinner alone; the first
 * setCancellable(true) adds the other two, which are then kept and shown or hidden as the state
 * changes. A click on the button changes nothing here and is passed on as cancelClicked.
 */
#include "widgets/busy_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "theme.h"
#include "widgets/buttons.h"
#include "widgets/spinner.h"

BusyIndicator::BusyIndicator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("busyIndicator"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_spinner = new Spinner(this);
    m_spinner->setAccessibleName(QStringLiteral("Working"));
    row->addWidget(m_spinner);
}

void BusyIndicator::setCancellable(bool cancellable, const QString &accessibleName, const QString &toolTip)
{
    // With nothing built there is nothing to hide, so a false before the first true creates no
    // widgets.
    if (!cancellable && !m_cancel)
        return;
    if (!m_cancel) {
        m_progress = new QLabel(this);
        m_progress->setObjectName(QStringLiteral("busyProgress"));
        m_progress->setFont(theme::uiFont(13));
        m_progress->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(theme::color::textMuted)));
        m_cancel = makeTextButton(QStringLiteral("Cancel"), theme::color::textMuted, this, QStringLiteral("close"));
        m_cancel->setObjectName(QStringLiteral("busyCancelButton"));
        connect(m_cancel, &QPushButton::clicked, this, &BusyIndicator::cancelClicked);
        auto *row = static_cast<QHBoxLayout *>(layout());
        row->addWidget(m_progress);
        row->addWidget(m_cancel);
    }
    // Set ahead of the early return, so name and tip follow the caller even when the state stays
    // the same.
    m_cancel->setAccessibleName(accessibleName.isEmpty() ? QStringLiteral("Cancel") : accessibleName);
    m_cancel->setToolTip(toolTip);
    // Asked on every change of the owner's state: restyled only when the answer changes.
    if (cancellable == m_cancellable)
        return;
    m_cancellable = cancellable;
    // With its text and button the indicator sits on a card of its own, legible over what the
    // view showed before.
    setAttribute(Qt::WA_StyledBackground, cancellable);
    // The selector keeps the card's border off the child widgets. It matches the object name set
    // in the constructor, so the two must change together.
    setStyleSheet(cancellable
                      ? QStringLiteral("#busyIndicator { background: %1; border: 1px solid %2; border-radius: %3px; }")
                            .arg(theme::css(theme::color::surface), theme::css(theme::color::border))
                            .arg(theme::radius::medium)
                      : QString());
    layout()->setContentsMargins(cancellable ? QMargins(14, 8, 8, 8) : QMargins());
    m_progress->setVisible(cancellable);
    m_cancel->setVisible(cancellable);
    adjustSize();
}

void BusyIndicator::setProgressText(const QString &text)
{
    // Text that comes before the label exists is dropped, not kept for later.
    if (m_progress && m_progress->text() != text)
        m_progress->setText(text);
}
