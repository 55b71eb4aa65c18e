/*
 * Shows the outcome of a schema check as one badge, with a list of errors below it when the
 * document fails. showVerdict decides which of the three badges is visible, and statusText later
 * reads its answer from that visibility. List rows stand in the same order as the verdict's
 * errors, so a row number is also an index into them. That number goes out with errorChosen, whose
 * second argument is true for a click on the badge or an activated row and false when the current
 * row merely changes.
 */
#include "schema/schema_verdict_view.h"

#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/entry_editor_style.h"
#include "theme.h"
#include "widgets/badge.h"

namespace {

// The most rows the list grows to before it scrolls.
constexpr int kListRows = 6;

QString rowText(const SchemaErrorPlace &error)
{
    // The message is filled in last, so a "%1" inside it is not taken for a place marker.
    if (error.line > 0)
        return QStringLiteral("Line %1, Col %2: %3").arg(error.line).arg(error.column).arg(error.message);
    const QString at = error.instanceLocation.isEmpty() ? QStringLiteral("(root)") : error.instanceLocation;
    return at + QStringLiteral(": ") + error.message;
}

// The whole message (a long row is cut at the list's edge) and where it is in both documents.
QString rowTip(const SchemaErrorPlace &error)
{
    const QString at = error.instanceLocation.isEmpty() ? QStringLiteral("the root") : error.instanceLocation;
    // Both locations go into one arg call, so a percent sign and digit in the first is not
    // replaced by the second.
    return error.message + QStringLiteral("\nAt %1, schema %2").arg(at, error.keywordLocation);
}

} // namespace

// One error gives "1 schema error" and twelve give "12 schema errors". When the check stopped
// collecting, the number held gets a plus sign, as in "1000+ schema errors".
QString schemaErrorCountText(const SchemaVerdict &verdict)
{
    const qsizetype count = verdict.errors.size();
    if (verdict.errorsCapped)
        return QStringLiteral("%1+ schema errors").arg(count);
    return count == 1 ? QStringLiteral("1 schema error") : QStringLiteral("%1 schema errors").arg(count);
}

SchemaVerdictView::SchemaVerdictView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("schemaVerdict"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_matchBadge = new Badge(QStringLiteral("check_circle"), QString(), entry_editor::okStyle(), this, true);
    m_matchBadge->setObjectName(QStringLiteral("schemaMatchBadge"));
    column->addWidget(m_matchBadge);
    m_errorsBadge = new Badge(QStringLiteral("error_outline"), QString(), entry_editor::errorStyle(), this, true);
    m_errorsBadge->setObjectName(QStringLiteral("schemaErrorsBadge"));
    m_errorsBadge->setCursor(Qt::PointingHandCursor);
    m_errorsBadge->setToolTip(QStringLiteral("The document does not match its schema: choose an error to see its place"));
    connect(m_errorsBadge, &Badge::clicked, this, [this] {
        if (m_list->count() > 0) {
            m_list->setCurrentRow(0);
            // Sent explicitly, because setCurrentRow emits nothing when row 0 is already current,
            // and the signal it does cause carries false.
            emit errorChosen(0, true);
        }
    });
    column->addWidget(m_errorsBadge);
    m_faultBadge = new Badge(QStringLiteral("error_outline"), QString(), entry_editor::errorStyle(), this, true);
    m_faultBadge->setObjectName(QStringLiteral("schemaFaultBadge"));
    m_faultBadge->setToolTip(QStringLiteral("The schema cannot be used; this says nothing about the document"));
    column->addWidget(m_faultBadge);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("schemaErrors"));
    m_list->setAccessibleName(QStringLiteral("Schema errors"));
    m_list->setToolTip(QStringLiteral("Where the document fails its schema: Enter or a double click shows the place"));
    m_list->setFont(theme::monoFont(12));
    // Rows of one height also let showVerdict work out the list's height from its first row.
    m_list->setUniformItemSizes(true);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid %1; border-radius: %2px; background: %3; "
                                         "color: %4; padding: 4px; } QListWidget::item { padding: 1px 4px; }")
                              .arg(theme::css(theme::color::errorBorder))
                              .arg(theme::radius::small)
                              .arg(theme::css(theme::color::errorTint), theme::css(theme::color::errorText)));
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int index) {
        // The index is -1 when no row is current, as after the list is cleared.
        if (index >= 0)
            emit errorChosen(index, false);
    });
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { emit errorChosen(m_list->row(item), true); });
    column->addWidget(m_list);
    // Starts hidden, with no verdict.
    showVerdict(nullptr);
}

// Replaces whatever was shown before. A null verdict hides the whole view; otherwise exactly one
// badge is shown, and `validText` opens the text of the match badge.
void SchemaVerdictView::showVerdict(const SchemaVerdictPtr &verdict, const QString &validText)
{
    m_verdict = verdict;
    setVisible(verdict != nullptr);
    m_list->clear();
    if (!verdict) {
        m_matchBadge->hide();
        m_errorsBadge->hide();
        m_faultBadge->hide();
        m_list->hide();
        return;
    }
    const bool fault = verdict->schemaFault.has_value();
    // A fault outranks errors: when the schema cannot be used, the list stays hidden and empty.
    const bool errors = !fault && !verdict->errors.isEmpty();
    m_matchBadge->setVisible(!fault && !errors);
    m_errorsBadge->setVisible(errors);
    m_faultBadge->setVisible(fault);
    m_list->setVisible(errors);
    m_matchBadge->setText(validText + QStringLiteral(" · matches ") + verdict->schemaName);
    m_matchBadge->setToolTip(verdict->matchedBySchemaKeyword
                                 ? QStringLiteral("Matched to the schema its \"$schema\" names")
                                 : QStringLiteral("The document matches the schema chosen for it"));
    // Name and fault are filled in together, so a "%2" in the schema's name stays as it is.
    if (fault)
        m_faultBadge->setText(QStringLiteral("Schema \"%1\" cannot be used: %2").arg(verdict->schemaName,
                                                                                   *verdict->schemaFault));
    if (!errors)
        return;
    m_errorsBadge->setText(schemaErrorCountText(*verdict));
    m_errorsBadge->setAccessibleName(schemaErrorCountText(*verdict) + QStringLiteral(" against ") +
                                     verdict->schemaName);
    // The signals of a refill would move the caret: the list is filled quietly.
    const QSignalBlocker quiet(m_list);
    for (const SchemaErrorPlace &error : verdict->errors) {
        auto *item = new QListWidgetItem(rowText(error), m_list);
        item->setToolTip(rowTip(error));
    }
    // As tall as its rows, up to a few; more scroll.
    const int row = m_list->sizeHintForRow(0) > 0 ? m_list->sizeHintForRow(0) : QFontMetrics(m_list->font()).height() + 2;
    const int rows = int(std::min<qsizetype>(verdict->errors.size(), kListRows));
    // With rows of 18 pixels and a frame of 1, three errors give 18 * 3 + 2 + 10 = 66 pixels; ten
    // errors count as six rows and give 120.
    m_list->setFixedHeight(row * rows + 2 * m_list->frameWidth() + 10);
}

// False without a verdict and when the schema itself is at fault, since neither tells whether the
// document matches.
bool SchemaVerdictView::speaksForDocument() const
{
    return m_verdict && !m_verdict->schemaFault;
}

QString SchemaVerdictView::statusText() const
{
    for (const Badge *badge : {m_matchBadge, m_errorsBadge, m_faultBadge})
        if (badge->isVisibleTo(this))
            return badge->text();
    return {};
}
