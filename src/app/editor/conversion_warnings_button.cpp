/*
 * Shows a conversion's warnings as a button with their count, whose menu has a row for each.
 * showWarnings() rebuilds the menu for every new list, and choosing a row only emits
 * warningChosen() with that warning's range; selecting the text is left to the receiver.
 */
#include "editor/conversion_warnings_button.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

#include "editor/entry_editor_jobs.h"
#include "theme.h"
#include "widgets/buttons.h"

ConversionWarningsButton::ConversionWarningsButton(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = makeTextButton(QString(), theme::color::amber, this, QStringLiteral("warning"));
    m_button->setObjectName(QStringLiteral("warningsButton"));
    m_button->setToolTip(
        QStringLiteral("What the conversion changed or left out: choose one to see its place in the source"));
    row->addWidget(m_button);
    m_menu = new QMenu(m_button);
    m_menu->setObjectName(QStringLiteral("warningsMenu"));
    m_menu->setAccessibleName(QStringLiteral("Conversion warnings"));
    connect(m_button, &QPushButton::clicked, this,
            [this] { m_menu->popup(m_button->mapToGlobal(QPoint(0, m_button->height()))); });
    hide();
}

void ConversionWarningsButton::showWarnings(const QList<WarningPlace> &warnings)
{
    // A menu still open would otherwise stay up while its rows are replaced.
    m_menu->hide();
    m_menu->clear();
    if (warnings.isEmpty()) {
        hide();
        return;
    }
    const QString label =
        warnings.size() == 1 ? QStringLiteral("1 warning") : QStringLiteral("%1 warnings").arg(warnings.size());
    m_button->setText(label);
    m_button->setAccessibleName(label + QStringLiteral(" from the conversion"));
    for (const WarningPlace &warning : warnings) {
        // The message goes in last, so a "%1" inside it is not taken for a placeholder. The row
        // copies start and length because it can be chosen long after `warnings` is gone.
        m_menu->addAction(QStringLiteral("Line %1, column %2: %3").arg(warning.line).arg(warning.column).arg(warning.what),
                          this, [this, start = warning.start, length = warning.length] {
                              emit warningChosen(start, length);
                          });
    }
    show();
}
