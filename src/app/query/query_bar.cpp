/*
 * Runs the typed query and shows its outcome. An edit stops the running query and restarts a
 * single-shot timer, whose timeout calls runNow; that hands the job runner the query, the shared
 * document and a fresh stop token, and the result comes back to showOutcome, which fills the
 * error, the list and the count. Changing the document takes the same road when the bar is open.
 * Choosing a row, by making it current or by activating it, emits matchChosen.
 */
#include "query/query_bar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>
#include <QVBoxLayout>

#include "jobs/job_runner.h"
#include "query/query_result_model.h"
#include "theme.h"
#include "widgets/buttons.h"
#include "widgets/two_tone_item_delegate.h"

namespace {

// How many rows of matches the list shows before it scrolls.
constexpr int kListRows = 6;

// The path in the key colour, then the preview in the muted text colour.
class MatchDelegate : public TwoToneItemDelegate {
public:
    using TwoToneItemDelegate::TwoToneItemDelegate;

protected:
    // The two spaces are the gap before the preview. A long path is cut in the middle, so that its
    // start and its last step stay readable.
    Parts partsOf(const QModelIndex &index) const override
    {
        return {index.data(QueryResultModel::PathRole).toString() + QStringLiteral("  "), Qt::ElideMiddle,
                index.data(QueryResultModel::PreviewRole).toString(), theme::color::textMuted};
    }
};

QLabel *smallLabel(const QString &name, const QColor &ink, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::uiFont(12));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ink);
    label->setPalette(p);
    return label;
}

} // namespace

QueryBar::QueryBar(qsizetype backgroundFromBytes, QWidget *parent)
    : QWidget(parent), m_jobs(new JobRunner(this, backgroundFromBytes))
{
    setObjectName(QStringLiteral("QueryBar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("queryInput"));
    m_input->setAccessibleName(QStringLiteral("JSONPath query"));
    m_input->setToolTip(QStringLiteral("A JSONPath query, e.g. $.store.book[?@.price < 10].title"));
    m_input->setPlaceholderText(QStringLiteral("JSONPath, e.g. $.store.book[?@.price < 10].title"));
    m_input->setFont(theme::monoFont(13));
    m_input->setClearButtonEnabled(true);
    // Qt's clear button takes its accessible name from its action's text, which Qt leaves empty.
    if (auto *clear = m_input->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"))) {
        clear->setText(QStringLiteral("Clear query"));
        clear->setToolTip(QStringLiteral("Clear the query"));
    }
    row->addWidget(m_input, 1);
    m_count = smallLabel(QStringLiteral("queryCount"), theme::color::textMuted, this);
    m_count->setAccessibleName(QStringLiteral("Matches"));
    row->addWidget(m_count);
    m_close = makeIconButton(QStringLiteral("close"), QStringLiteral("Close the query bar"), theme::color::textMuted,
                             theme::color::surfaceHover, this);
    m_close->setObjectName(QStringLiteral("closeQueryButton"));
    connect(m_close, &QToolButton::clicked, this, &QueryBar::closeBar);
    row->addWidget(m_close);
    column->addLayout(row);

    m_error = smallLabel(QStringLiteral("queryError"), theme::color::errorText, this);
    m_error->setAccessibleName(QStringLiteral("Query error"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);

    m_model = new QueryResultModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("queryMatches"));
    m_list->setAccessibleName(QStringLiteral("Query matches"));
    m_list->setUniformItemSizes(true); // millions of rows cost nothing to lay out
    m_list->setFont(theme::monoFont(12));
    m_list->setItemDelegate(new MatchDelegate(m_list));
    m_list->setModel(m_model);
    // sizeHintForRow gives -1 while the model has no rows, as here, so the font's height stands
    // in: lines of 16 pixels make 16 * 6 + 8 = 104.
    m_list->setFixedHeight(m_list->sizeHintForRow(0) > 0 ? m_list->sizeHintForRow(0) * kListRows
                                                         : QFontMetrics(m_list->font()).height() * kListRows + 8);
    m_list->hide();
    // Connected after setModel, which gives the list a new selection model. The current index can
    // also become invalid, and then there is no row to report.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.isValid())
            emit matchChosen(current.row());
    });
    // Activating the row that is already current changes no index, so this connection is what
    // reports it again.
    connect(m_list, &QListView::activated, this, [this](const QModelIndex &index) { emit matchChosen(index.row()); });
    column->addWidget(m_list);

    m_pause.setSingleShot(true);
    m_pause.setInterval(kTypingPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &QueryBar::runNow);
    connect(m_input, &QLineEdit::textChanged, this, &QueryBar::queryChanged);
    // Hidden until openBar; meanwhile setDocument only clears the outcome and runs nothing.
    hide();
}

QueryBar::~QueryBar()
{
    // Without the stop request, a query on a worker could go on to its end with no bar left to
    // show it.
    stopRunning();
}

void QueryBar::setDocument(std::shared_ptr<const std::string> json)
{
    // Compares the pointers, not the contents: the same text object keeps its matches and the
    // value already read from it.
    if (m_document && m_document->text() == json)
        return;
    m_document = json ? std::make_shared<const QueryDocument>(std::move(json)) : nullptr;
    // isHidden looks at the bar's own flag, so an open bar inside a parent that is not on screen
    // still runs its query.
    if (!isHidden())
        runNow();
    else
        showOutcome({}); // drop the matches of the old text; opening the bar runs the query again
}

void QueryBar::openBar()
{
    show();
    m_input->setFocus(Qt::ShortcutFocusReason);
    m_input->selectAll();
    // Matches still listed are kept on reopening. With none, as after a refused query or a new
    // document set while hidden, the text is run again.
    if (!m_input->text().isEmpty() && !m_model->matches() && !isRunning())
        runNow();
}

void QueryBar::closeBar()
{
    stopRunning();
    m_pause.stop();
    hide();
    emit closed();
}

void QueryBar::queryChanged()
{
    // The running query's result would be out of date: stop it at once, start anew after a pause.
    stopRunning();
    m_pause.start();
}

void QueryBar::stopRunning()
{
    // The stop request reaches the query through its token. The runner is not given that token as
    // such, so it has to be told separately.
    m_stop.request_stop();
    m_jobs->supersede();
}

void QueryBar::runNow()
{
    // runNow is also called directly; a timer left running would start the same query a second
    // time.
    m_pause.stop();
    stopRunning();
    const std::string query = m_input->text().trimmed().toStdString();
    if (query.empty() || !m_document) {
        // An empty outcome clears the error, the list and the count, and finished is still
        // emitted.
        showOutcome({});
        return;
    }
    // A stop request cannot be withdrawn, so each run gets a new source; with the old one the
    // query would count as stopped before it began.
    m_stop = std::stop_source();
    m_count->setText(QStringLiteral("Searching…"));
    // The job holds its own copies of the document pointer, the query and the token, so an edit or
    // a new document cannot change them under a worker.
    const QueryDocumentPtr document = m_document;
    m_jobs->runLatest<QueryOutcome>(
        qsizetype(document->text()->size()),
        [document, query, stop = m_stop.get_token()] { return runQuery(document, query, stop); },
        [this](QueryOutcome outcome) { showOutcome(outcome); });
}

void QueryBar::showOutcome(const QueryOutcome &outcome)
{
    if (outcome.stopped)
        return; // a newer query is on its way
    m_error->setText(outcome.error);
    m_error->setVisible(!outcome.error.isEmpty());
    // A refused query has null matches, which empties the list, so that old rows do not stand
    // below a new error.
    m_model->setMatches(outcome.matches);
    // A query that ended at its budget has matches without nodes: the list stays hidden while the
    // count names the limit.
    m_list->setVisible(outcome.matches != nullptr && !outcome.matches->result.nodes.empty());
    m_count->setText(outcome.matches ? matchCountText(outcome.matches->result) : QString());
    emit finished();
}

QString QueryBar::countText() const
{
    return m_count->text();
}

QString QueryBar::errorText() const
{
    // isVisibleTo leaves aside whether the bar itself is shown, so the reason can be read from a
    // hidden bar too.
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

bool QueryBar::isRunning() const
{
    return m_jobs->isRunning();
}

void QueryBar::keyPressEvent(QKeyEvent *event)
{
    // Keys that the field or the list leaves unhandled arrive here, since the bar is their parent.
    if (event->key() == Qt::Key_Escape) {
        closeBar();
        return;
    }
    // Moving down into the list makes row 0 current, which also chooses the first match unless it
    // was current before.
    if (event->key() == Qt::Key_Down && m_input->hasFocus() && m_model->rowCount() > 0) {
        m_list->setFocus(Qt::TabFocusReason);
        m_list->setCurrentIndex(m_model->index(0));
        return;
    }
    QWidget::keyPressEvent(event);
}
