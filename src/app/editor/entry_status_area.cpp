/*
 * Turns the outcome of a run into the status widgets under the code editor. showOutcome decides
 * which of the badges, the error context and the warnings are visible, while showErrorContext only
 * refreshes the panel's content and can be called again as the text changes. The error context
 * takes its line from the live editor, not from the validated text, so the two may differ after
 * typing. Repairs have their own pair of calls and are untouched by showOutcome, so the owner has
 * to clear them when they no longer apply. Clicks leave as signals; nothing here moves the
 * editor's cursor.
 */
#include "editor/entry_status_area.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "editor/code_editor.h"
#include "editor/conversion_warnings_button.h"
#include "editor/entry_editor_jobs.h"
#include "editor/entry_editor_style.h"
#include "editor/error_context_panel.h"
#include "schema/schema_check.h"
#include "theme.h"
#include "widgets/badge.h"
#include "widgets/buttons.h"

using namespace entry_editor;

// `editor` is only borrowed for reading lines and has to outlive the calls to showErrorContext.
// The row of success badges ends up as valid badge, converted badge, repairs, show changes,
// warnings.
EntryStatusArea::EntryStatusArea(CodeEditor *editor, QWidget *parent) : QWidget(parent), m_editor(editor)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_errorContext = new ErrorContextPanel(this);
    connect(m_errorContext, &ErrorContextPanel::activated, this, &EntryStatusArea::errorActivated);
    column->addWidget(m_errorContext);

    m_validBadge = new Badge(QStringLiteral("check_circle"), QStringLiteral("Valid JSON"), okStyle(), this, true);
    m_validBadge->setProperty("editorRole", QStringLiteral("validBadge"));
    auto *validRow = new QHBoxLayout;
    validRow->setSpacing(8);
    validRow->addWidget(m_validBadge, 1);
    m_repairsButton = makeTextButton(QString(), theme::color::primary, this, QStringLiteral("auto_fix_high"));
    m_repairsButton->setObjectName(QStringLiteral("repairsButton"));
    m_repairsButton->setToolTip(
        QStringLiteral("What Auto-fix changed (places in the text as it was): choose one to see it in the fixed "
                       "text; Undo brings back the text as it was"));
    m_repairsButton->hide();
    m_repairsMenu = new QMenu(m_repairsButton);
    m_repairsMenu->setObjectName(QStringLiteral("repairsMenu"));
    // The menu is opened by hand under the button's lower left corner. popup() returns at once,
    // unlike exec(), so no nested event loop runs here.
    connect(m_repairsButton, &QPushButton::clicked, this,
            [this] { m_repairsMenu->popup(m_repairsButton->mapToGlobal(QPoint(0, m_repairsButton->height()))); });
    validRow->addWidget(m_repairsButton, 0, Qt::AlignTop);
    m_showChanges = makeTextButton(QStringLiteral("Show changes"), theme::color::primary, this, QStringLiteral("swap_horiz"));
    m_showChanges->setObjectName(QStringLiteral("showChangesButton"));
    m_showChanges->setAccessibleName(QStringLiteral("Show what Auto-fix changed"));
    m_showChanges->setToolTip(QStringLiteral("The text before Auto-fix beside the text after it"));
    m_showChanges->hide();
    connect(m_showChanges, &QPushButton::clicked, this, &EntryStatusArea::showChangesClicked);
    validRow->addWidget(m_showChanges, 0, Qt::AlignTop);
    column->addLayout(validRow);
    // Either badge of a success ("Valid JSON", "Converted to JSON") has the warnings beside it.
    m_warnings = new ConversionWarningsButton(this);
    connect(m_warnings, &ConversionWarningsButton::warningChosen, this, &EntryStatusArea::warningChosen);
    validRow->addWidget(m_warnings, 0, Qt::AlignTop);

    // Created without text; showOutcome fills it in whenever there is an error to show.
    m_errorBadge = new Badge(QStringLiteral("error_outline"), QString(), errorStyle(), this, true);
    m_errorBadge->setProperty("editorRole", QStringLiteral("errorBadge"));
    // A conversion's fault with a place: a click shows it in the editor again.
    connect(m_errorBadge, &Badge::clicked, this, [this] {
        if (m_errorHasPlace)
            emit errorActivated();
    });
    column->addWidget(m_errorBadge);
    m_convertedBadge =
        new Badge(QStringLiteral("check_circle"), QStringLiteral("Converted to JSON"), okStyle(), this, true);
    m_convertedBadge->setProperty("editorRole", QStringLiteral("convertedBadge"));
    // Index 1 puts this badge right after the valid badge and ahead of the buttons added earlier.
    // Both badges have stretch 1, so whichever is visible pushes the buttons to the right.
    validRow->insertWidget(1, m_convertedBadge, 1);
}

// Sets every badge's visibility on each call, so nothing from the previous outcome stays on
// screen. It does not touch the repairs.
void EntryStatusArea::showOutcome(const RunOutcome &outcome, quorvel::Format source, bool errorHasPlace)
{
    // Kept for the click handler connected in the constructor, which runs long after this call.
    m_errorHasPlace = errorHasPlace;
    // An outcome without a validation counts as not invalid, so the panel is hidden for it.
    const bool invalid = outcome.validation && !outcome.validation->isValid;
    m_errorContext->setVisible(invalid);
    showErrorContext(outcome.validation);
    // A schema's verdict says whether the document is valid too, and stands in for the badge.
    const bool schemaSpeaks = outcome.schema && !outcome.schema->schemaFault;
    m_validBadge->setVisible(outcome.validation && outcome.validation->isValid && !schemaSpeaks);
    m_errorBadge->setVisible(outcome.error.has_value());
    if (outcome.error)
        m_errorBadge->setText(*outcome.error);
    m_errorBadge->setCursor(errorHasPlace ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_errorBadge->setToolTip(errorHasPlace ? QStringLiteral("Show in the editor") : QString());
    // For a source other than JSON, an output alone is not enough: an error or a schema verdict
    // also keeps this badge away.
    m_convertedBadge->setVisible(source != quorvel::Format::json && outcome.output && !outcome.error && !schemaSpeaks);
    // On an error an empty list is passed, which replaces the warnings of an earlier success.
    m_warnings->showWarnings(outcome.error ? QList<WarningPlace>{} : outcome.warnings);
}

// For a missing or valid validation the panel keeps its old content, which does no harm because
// showOutcome has it hidden in those cases. This method never changes the panel's visibility
// itself.
void EntryStatusArea::showErrorContext(const std::optional<quorvel::JsonValidationResult> &validation)
{
    if (!validation || validation->isValid)
        return;
    std::optional<QString> lineText;
    std::optional<int> line;
    if (validation->line) {
        line = int(*validation->line);
        const QTextBlock block = m_editor->document()->findBlockByNumber(*line - 1);
        if (*line >= 1 && block.isValid())
            lineText = block.text();
    }
    const std::optional<int> column = validation->column ? std::optional<int>(int(*validation->column)) : std::nullopt;
    m_errorContext->setError(validation->error ? QString::fromStdString(*validation->error) : QString(), lineText,
                             line, column);
}

// Starts from a cleared state, so a second call replaces the list instead of adding to it, and an
// empty list leaves both buttons hidden.
void EntryStatusArea::showRepairs(const QList<RepairPlace> &repairs)
{
    clearRepairs();
    if (repairs.isEmpty())
        return;
    const QString label =
        repairs.size() == 1 ? QStringLiteral("1 repair") : QStringLiteral("%1 repairs").arg(repairs.size());
    m_repairsButton->setText(label);
    m_repairsButton->setAccessibleName(label + QStringLiteral(" made by Auto-fix"));
    for (const RepairPlace &repair : repairs) {
        // The label gives the place in the text before the fix, while the signal carries the range
        // in the fixed text. Start and length are copied into the lambda because `repairs` belongs
        // to the caller. `what` is filled in last, so a "%1" inside it is not taken for a
        // placeholder.
        m_repairsMenu->addAction(
            QStringLiteral("Line %1, column %2: %3").arg(repair.line).arg(repair.column).arg(repair.what), this,
            [this, start = repair.fixedStart, length = repair.fixedLength] { emit repairChosen(start, length); });
    }
    m_repairsButton->show();
    m_showChanges->show();
}

// The menu is hidden before it is emptied, so that a popup still open does not remain on screen
// without entries.
void EntryStatusArea::clearRepairs()
{
    m_repairsMenu->hide();
    m_repairsMenu->clear();
    m_repairsButton->hide();
    m_showChanges->hide();
}
