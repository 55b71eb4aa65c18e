/*
 * Builds the comparison window and drives it from one stored result. The constructor lays out the
 * toolbar and a stack of progress, error and comparison pages, then starts a job whose outcome
 * comes back to apply(), which keeps either a result or an error text. The two text views and the
 * difference list share that one result through shared pointers. showState() derives labels, page
 * and buttons from the stored state, so it runs after that state changes. Scrolling, the list and
 * the F7 keys can each set off the others, and m_syncing and m_current stop them from going round
 * in a loop.
 */
#include "compare/compare_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "compare/diff_text_view.h"
#include "compare/difference_list_model.h"
#include "file_io.h"
#include "jobs/job_runner.h"
#include "text_export.h"
#include "theme.h"
#include "widgets/buttons.h"
#include "widgets/copy_button.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"

namespace {

// These values are used as page indexes of the stack, so their order must match the order in which
// buildContent() adds the pages.
enum Page { progressPage, errorPage, comparisonPage };

// Shared by the button's creation and by setSaved(), which puts the same text and icon back after
// the confirmation.
const QString kExportPatch = QStringLiteral("Export patch");
const QString kExportIcon = QStringLiteral("download");

// The colour goes in through a changed copy of the palette, since QLabel draws its text with the
// WindowText role.
QLabel *makeLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

// One side: its name over its text, in a bordered box.
QWidget *sideColumn(const QString &label, DiffTextView *view, QWidget *parent)
{
    // The view arrives with another parent; adding it to this column's layout moves it under the
    // column.
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *name = makeLabel(label, theme::interFont(12, QFont::DemiBold), theme::color::textMuted, column);
    name->setToolTip(label);
    layout->addWidget(name);
    view->setObjectName(QStringLiteral("diffTextView"));
    view->setStyleSheet(QStringLiteral("DiffTextView { background: %1; border: 1px solid %2; border-radius: %3px; }")
                            .arg(theme::css(theme::color::surface), theme::css(theme::color::border))
                            .arg(theme::radius::medium));
    view->setFrameShape(QFrame::StyledPanel);
    view->setPadding(6, 6);
    layout->addWidget(view, 1);
    return column;
}

// The place a row covers on one side, as a range of the shown text: its lines without their
// indentation, or an empty range where a missing value belongs.
std::pair<qsizetype, qsizetype> rangeOf(const PreparedText &text, int first, int last)
{
    // Without a line there is nothing to point at, and the clamp below would get an upper bound of
    // -1 under a lower bound of 0, which std::clamp does not allow.
    if (text.lineCount() == 0)
        return {0, 0};
    first = std::clamp(first, 0, text.lineCount() - 1);
    qsizetype start = text.lineStart(first);
    if (last < first)
        return {start, 0};
    last = std::clamp(last, first, text.lineCount() - 1);
    const qsizetype end = text.lineEnd(last);
    // Indentation is spaces, one byte and one unit each.
    const std::string_view bytes = text.bytesOfLines(first, first);
    // Only the first line loses its indentation; later lines keep theirs inside the range. A line
    // of four spaces and six characters that starts at 40 and ends at 50 gives {44, 6}. The test
    // against the end keeps the length from going negative on a line of spaces alone.
    for (std::size_t i = 0; start < end && i < bytes.size() && bytes[i] == ' '; ++i)
        ++start;
    return {start, end - start};
}

} // namespace

// m_jobs reads m_options in the initialiser list, so m_options must stay declared before it in the
// class.
CompareView::CompareView(const AppContext &app, CompareSide left, CompareSide right, CompareMode mode,
                         QWidget *parent, CompareOptions options)
    : QWidget(parent), m_app(app), m_leftSide(std::move(left)), m_rightSide(std::move(right)), m_mode(mode),
      m_options(options), m_jobs(new JobRunner(this, m_options.backgroundFromBytes))
{
    setObjectName(QStringLiteral("CompareView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString title = m_mode == CompareMode::text ? QStringLiteral("What Auto-fix changed") : QStringLiteral("Compare");
    column->addWidget(new DialogTitleBar(QStringLiteral("swap_horiz"), theme::color::primary,
                                         theme::color::primaryTint, title, this));

    auto *body = new QWidget(this);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(20, 12, 20, 20);
    bodyColumn->setSpacing(10);
    bodyColumn->addWidget(buildToolbar(body));
    bodyColumn->addWidget(buildContent(body), 1);
    column->addWidget(body, 1);
    // The stack exists only once buildContent() has run, so this has to follow it.
    SnackBar::setArea(m_stack);

    auto *next = new QShortcut(QKeySequence(Qt::Key_F7), this);
    // The keys work while the focus is in this view or one of its children. The default context
    // would take them from the whole window, which an in-window dialog shares with other widgets.
    next->setContext(Qt::WidgetWithChildrenShortcut);
    connect(next, &QShortcut::activated, this, &CompareView::nextDifference);
    auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7), this);
    previous->setContext(Qt::WidgetWithChildrenShortcut);
    connect(previous, &QShortcut::activated, this, &CompareView::previousDifference);

    // Comes last because it calls showState(), which uses the labels, buttons and pages built
    // above without testing them for null.
    compare();
}

CompareView::~CompareView() = default;

// The comparison begins in the constructor, before the view is handed to the overlay. The view is
// made without a parent.
CompareView *CompareView::openDialog(QWidget *anchor, const AppContext &app, CompareSide left, CompareSide right,
                                     CompareMode mode, CompareOptions options)
{
    auto *view = new CompareView(app, std::move(left), std::move(right), mode, nullptr, options);
    OverlayOptions overlay;
    overlay.maxSize = kDialogSize;
    overlay.fill = true;
    OverlayDialog::open(anchor, view, overlay);
    // The F7 shortcuts need the focus somewhere inside the view.
    view->m_leftView->setFocus(Qt::OtherFocusReason);
    return view;
}

// The labels start empty and the buttons get their enabled state later, from showState(); only the
// patch buttons' visibility is settled here, since the mode does not change.
QWidget *CompareView::buildToolbar(QWidget *body)
{
    auto *bar = new QWidget(body);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_count = makeLabel({}, theme::interFont(14, QFont::DemiBold), theme::color::textStrong, bar);
    m_count->setObjectName(QStringLiteral("differenceCount"));
    row->addWidget(m_count);
    m_position = makeLabel({}, theme::interFont(12), theme::color::textMuted, bar);
    m_position->setObjectName(QStringLiteral("differencePosition"));
    row->addWidget(m_position);
    row->addStretch(1);

    m_previous = makeOutlinedButton(QStringLiteral("keyboard_arrow_up"), QStringLiteral("Previous"),
                                    theme::color::primary, bar);
    m_previous->setObjectName(QStringLiteral("previousDifferenceButton"));
    m_previous->setAccessibleName(QStringLiteral("Previous difference"));
    m_previous->setToolTip(QStringLiteral("Previous difference (Shift+F7)"));
    connect(m_previous, &QPushButton::clicked, this, &CompareView::previousDifference);
    row->addWidget(m_previous);
    m_next = makeOutlinedButton(QStringLiteral("keyboard_arrow_down"), QStringLiteral("Next"), theme::color::primary,
                                bar);
    m_next->setObjectName(QStringLiteral("nextDifferenceButton"));
    m_next->setAccessibleName(QStringLiteral("Next difference"));
    m_next->setToolTip(QStringLiteral("Next difference (F7)"));
    connect(m_next, &QPushButton::clicked, this, &CompareView::nextDifference);
    row->addWidget(m_next);

    m_exportPatch = makeOutlinedButton(kExportIcon, kExportPatch, theme::color::success, bar);
    m_exportPatch->setObjectName(QStringLiteral("exportPatchButton"));
    m_exportPatch->setAccessibleName(kExportPatch);
    m_exportPatch->setToolTip(QStringLiteral("Save the JSON Patch that turns the left document into the right"));
    connect(m_exportPatch, &QPushButton::clicked, this, &CompareView::exportPatch);
    row->addWidget(m_exportPatch);
    // The text is looked up when the button asks for it, not when the button is made, as there is
    // no result yet at that point. An empty optional means there is no patch to give.
    m_copyPatch = new CopyButton(
        QStringLiteral("Copy patch"), {CopyButton::Shape::outlined, theme::color::primary, theme::color::confirmed, true},
        [this]() -> std::optional<QString> {
            if (!m_result || m_result->patchError || m_mode != CompareMode::data)
                return std::nullopt;
            return m_result->patch;
        },
        bar);
    m_copyPatch->setObjectName(QStringLiteral("copyPatchButton"));
    m_copyPatch->setAccessibleName(QStringLiteral("Copy patch"));
    m_copyPatch->setToolTip(QStringLiteral("Copy the JSON Patch that turns the left document into the right"));
    m_copyPatch->setConfirmationMs(m_options.confirmationMs);
    row->addWidget(m_copyPatch);
    // Text compared line by line has no patch.
    m_exportPatch->setVisible(m_mode == CompareMode::data);
    m_copyPatch->setVisible(m_mode == CompareMode::data);
    return bar;
}

// Adds the pages in the order of the Page enum. The text views and the list are made here, before
// there is a result, and stay empty until apply() fills them.
QWidget *CompareView::buildContent(QWidget *body)
{
    m_stack = new QStackedWidget(body);
    m_stack->setObjectName(QStringLiteral("compareContent"));

    auto *progress = new QWidget(m_stack);
    auto *progressColumn = new QVBoxLayout(progress);
    progressColumn->addStretch(1);
    auto *spinner = new Spinner(progress);
    spinner->setAccessibleName(QStringLiteral("Comparing"));
    spinner->setToolTip(QStringLiteral("Comparing the documents"));
    progressColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    progressColumn->addWidget(makeLabel(QStringLiteral("Comparing…"), theme::interFont(13), theme::color::textMuted,
                                        progress),
                              0, Qt::AlignHCenter);
    progressColumn->addStretch(1);
    m_stack->addWidget(progress);

    m_errorText = makeLabel({}, theme::interFont(13), theme::color::errorText, m_stack);
    m_errorText->setObjectName(QStringLiteral("compareError"));
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Lets the user select the message and copy it.
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_errorText->setStyleSheet(QStringLiteral("QLabel#compareError { background: %1; border: 1px solid %2;"
                                              " border-radius: %3px; padding: 12px; }")
                                   .arg(theme::css(theme::color::errorTint), theme::css(theme::color::errorBorder))
                                   .arg(theme::radius::medium));
    m_stack->addWidget(m_errorText);

    auto *split = new QSplitter(Qt::Vertical, m_stack);
    // Neither the texts nor the list can be dragged down to nothing.
    split->setChildrenCollapsible(false);
    auto *sides = new QWidget(split);
    auto *sidesRow = new QHBoxLayout(sides);
    sidesRow->setContentsMargins(0, 0, 0, 0);
    sidesRow->setSpacing(12);
    m_leftView = new DiffTextView(sides);
    m_leftView->setAccessibleName(QStringLiteral("Left document: ") + m_leftSide.label);
    m_leftView->setToolTip(m_leftSide.label);
    m_rightView = new DiffTextView(sides);
    m_rightView->setAccessibleName(QStringLiteral("Right document: ") + m_rightSide.label);
    m_rightView->setToolTip(m_rightSide.label);
    sidesRow->addWidget(sideColumn(m_leftSide.label, m_leftView, sides), 1);
    sidesRow->addWidget(sideColumn(m_rightSide.label, m_rightView, sides), 1);
    // The bar's value is taken as the top shown line, and the flag says which side that line
    // belongs to. The signal also fires when code moves the bar, so follow() needs its guard.
    connect(m_leftView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int top) { follow(m_rightView, true, top); });
    connect(m_rightView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int top) { follow(m_leftView, false, top); });
    split->addWidget(sides);

    m_model = new DifferenceListModel(this);
    m_list = new QTreeView(split);
    m_list->setObjectName(QStringLiteral("differenceList"));
    m_list->setAccessibleName(QStringLiteral("Differences"));
    m_list->setToolTip(QStringLiteral("Every difference: choose one to show it on both sides"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    // Lets the tree take one row's height for all of them instead of measuring each, which matters
    // with a long list of differences.
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setStretchLastSection(true);
    m_list->header()->resizeSection(DifferenceListModel::placeColumn, 260);
    m_list->header()->resizeSection(DifferenceListModel::kindColumn, 80);
    // Connected after setModel(), because that call gives the view a new selection model.
    // showDifference() sets m_current before it moves the list, so the signal caused by that move
    // finds the same row and stops here.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && current.row() != m_current)
                    showDifference(current.row());
            });
    split->addWidget(m_list);
    // Extra height is shared four to one: of 100 added pixels the texts get 80 and the list 20.
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    m_stack->addWidget(split);
    return m_stack;
}

void CompareView::compare()
{
    // The job works on copies, as it may run on another thread and should not reach into the
    // widget. Copying a side is cheap: the document's text is shared by pointer, and the copy
    // keeps it alive while the job runs.
    const CompareSide left = m_leftSide;
    const CompareSide right = m_rightSide;
    const CompareMode mode = m_mode;
    // Both sizes count together towards the background threshold; a side without text counts as 0.
    const qsizetype size = qsizetype((left.text ? left.text->size() : 0) + (right.text ? right.text->size() : 0));
    // Set before the job starts, because apply() clears it; set afterwards, it could overwrite the
    // end of a job that had already finished.
    m_comparing = true;
    showState();
    m_jobs->runLatest<CompareResult>(
        size, [left, right, mode] { return compareSides(left, right, mode); },
        [this](JobResult<CompareResult> result) { apply(std::move(result)); });
}

// Leaves exactly one of m_result and m_error set. The current row is dropped first, since it
// indexed the rows of an earlier result.
void CompareView::apply(JobResult<CompareResult> result)
{
    m_comparing = false;
    m_current = -1;
    if (result) {
        // Held by shared pointer so that the views need no copy of the marks: each gets a pointer
        // to one marks vector that counts as an owner of the whole result.
        m_result = std::make_shared<const CompareResult>(std::move(*result));
        m_error.reset();
        // The marks live as long as the result that holds them.
        m_leftView->setMarkedText(m_result->left,
                                  std::shared_ptr<const std::vector<std::uint8_t>>(m_result, &m_result->leftMarks));
        m_rightView->setMarkedText(m_result->right,
                                   std::shared_ptr<const std::vector<std::uint8_t>>(m_result, &m_result->rightMarks));
        m_model->setResult(m_result);
    } else {
        // The text views are left as they are, since the error page takes their place.
        m_result.reset();
        m_error = result.error().outOfMemory
                      ? QStringLiteral("Out of memory: the documents are too large to compare.")
                      : result.error().message;
        m_model->setResult(nullptr);
    }
    // Runs before the signal, so a listener that reads countText() gets the new text.
    showState();
    emit compared();
}

// Reads the label itself, so it gives "Comparing…" during a job and an empty string after a
// failure.
QString CompareView::countText() const
{
    return m_count->text();
}

// A running comparison takes precedence over an error, and an error over a result. Call this after
// changing m_comparing, m_error, m_result or m_current, or the controls will show the old state.
void CompareView::showState()
{
    const int rows = m_result ? int(m_result->rows.size()) : 0;
    if (m_comparing) {
        m_stack->setCurrentIndex(progressPage);
        m_count->setText(QStringLiteral("Comparing…"));
    } else if (m_error) {
        m_stack->setCurrentIndex(errorPage);
        m_errorText->setText(*m_error);
        m_count->setText(QString());
    } else {
        m_stack->setCurrentIndex(comparisonPage);
        m_count->setText(differenceCountText(std::size_t(rows)));
    }
    // Rows count from 0 and the text from 1: row 2 of 7 reads "3 of 7". With -1, nothing chosen
    // yet, the label is empty.
    m_position->setText(m_current >= 0 ? QStringLiteral("%1 of %2").arg(m_current + 1).arg(rows) : QString());
    m_previous->setEnabled(rows > 0);
    m_next->setEnabled(rows > 0);
    // The same condition guards exportPatch() and the copy button's text, so keep the three alike.
    const bool patch = m_result && !m_result->patchError && m_mode == CompareMode::data;
    m_copyPatch->setEnabled(patch);
    m_exportPatch->setEnabled(patch);
    // A disabled button then tells the user why there is no patch.
    if (m_result && m_result->patchError) {
        m_copyPatch->setToolTip(*m_result->patchError);
        m_exportPatch->setToolTip(*m_result->patchError);
    }
}

// Moving the other view makes its scroll bar signal in turn, which calls this again for the first
// view; m_syncing ends that second call at once. Without it, a mapping that is not exact both ways
// could pull the first view away from where the user scrolled it.
void CompareView::follow(DiffTextView *to, bool fromLeft, int top)
{
    if (m_syncing || !m_result)
        return;
    m_syncing = true;
    to->scrollToLine(matchingLine(m_result->anchors, top, fromLeft));
    m_syncing = false;
}

// The one way to a difference for the buttons, the keys and the list. A row out of range, or a
// call without a result, changes nothing.
void CompareView::showDifference(int row)
{
    if (!m_result || row < 0 || row >= int(m_result->rows.size()))
        return;
    // Must be set before the list moves below, or the list's signal would call this method again
    // for the same row.
    m_current = row;
    const CompareRow &difference = m_result->rows[std::size_t(row)];
    m_syncing = true; // each side goes to its own place
    const auto [leftStart, leftLength] = rangeOf(*m_result->left, difference.leftFirst, difference.leftLast);
    m_leftView->selectRange(leftStart, leftLength);
    const auto [rightStart, rightLength] = rangeOf(*m_result->right, difference.rightFirst, difference.rightLast);
    m_rightView->selectRange(rightStart, rightLength);
    m_syncing = false;
    const QModelIndex index = m_model->index(row, 0);
    // When the call came from the list, the list is already on this row.
    if (m_list->currentIndex().row() != row)
        m_list->setCurrentIndex(index);
    // Done even when the current row did not change, as it may have been scrolled out of sight.
    m_list->scrollTo(index);
    showState();
}

// Wraps from the last row to the first: with 3 rows, row 2 leads to 0. Before the first choice
// m_current is -1, so this starts at row 0.
void CompareView::nextDifference()
{
    if (m_result && !m_result->rows.empty())
        showDifference(m_current + 1 < int(m_result->rows.size()) ? m_current + 1 : 0);
}

// Both row 0 and the starting value -1 lead to the last row, which is row 2 of 3.
void CompareView::previousDifference()
{
    if (m_result && !m_result->rows.empty())
        showDifference(m_current > 0 ? m_current - 1 : int(m_result->rows.size()) - 1);
}

// Tests the condition again because this is public and can be called without the button, whose
// disabled state would otherwise prevent it.
void CompareView::exportPatch()
{
    if (!m_result || m_result->patchError || m_mode != CompareMode::data)
        return;
    exportText(this, m_app, quorvel::Format::json, m_leftSide.label + QStringLiteral(" patch"), m_result->patch, [this] {
        setSaved(true);
        // Passing this view as the timer's context drops the call if the view is destroyed before
        // the time is up.
        QTimer::singleShot(m_options.confirmationMs, this, [this] { setSaved(false); });
    });
}

// Text, style and icon are set together in both directions, so the call with false fully restores
// the button.
void CompareView::setSaved(bool saved)
{
    const QColor ink = saved ? theme::color::confirmed : theme::color::success;
    m_exportPatch->setText(saved ? QStringLiteral("Saved!") : kExportPatch);
    m_exportPatch->setStyleSheet(saved ? theme::outlinedButtonStyle(ink, ink) : theme::outlinedButtonStyle(ink));
    setButtonIcon(m_exportPatch, saved ? QStringLiteral("check") : kExportIcon, ink);
}
