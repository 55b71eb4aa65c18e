/*
 * Builds the pane from a header, a search field and a stack of three pages, and keeps them in step
 * with the model and the application state. Typing hands the text to the model; when the model
 * reports a refresh, redraw() works out the badge, the clear button and the page to show from
 * scratch. The list's signals are turned back into entries here and passed on, to the state for
 * opening and to a dialog for deleting. The constructor needs its order: the model before the list
 * that uses it, the widgets before the connections, and redraw() last.
 */
#include "entries/left_pane.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app_state.h"
#include "core/text/text_utils.h"
#include "entries/delete_entry_dialog.h"
#include "entries/entry_list_model.h"
#include "entries/entry_list_view.h"
#include "icons.h"
#include "theme.h"
#include "widgets/badge.h"
#include "widgets/elided_label.h"
#include "widgets/spinner.h"

namespace {

const Badge::Style kNeutralCount{theme::color::textMuted, theme::color::surfaceHover, {}};
const Badge::Style kSearchCount{theme::color::primaryStrong, theme::color::primaryTint, {}};

// Only the text colour of the label's own palette is changed; the rest is kept. Word wrap lets the
// text break into lines in a narrow pane.
QLabel *greyLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, theme::color::textMuted);
    label->setPalette(p);
    return label;
}

// The pane's background and its border towards the right pane.
class PaneBackground : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), theme::color::surfaceMuted);
        // The border is the last pixel column. The right margin of 1 in the LeftPane constructor
        // keeps child widgets from covering it.
        painter.fillRect(QRect(width() - 1, 0, 1, height()), theme::color::border);
    }
};

} // namespace

LeftPane::LeftPane(const AppContext &app, QWidget *parent, quorvel::Clock clock) : QWidget(parent), m_app(app)
{
    setObjectName(QStringLiteral("LeftPane"));
    // Made before buildBody(), which hands it to the list.
    m_model = new EntryListModel(app.state, this, std::move(clock));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new PaneBackground(this);
    outer->addWidget(background);
    auto *column = new QVBoxLayout(background);
    column->setContentsMargins(0, 0, 1, 0);
    column->setSpacing(0);

    column->addLayout(buildHeader(background));
    column->addLayout(buildSearchRow(background));
    // The stretch of 1 gives the body all the height that the header and search row leave.
    column->addWidget(buildBody(background), 1);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Keep the scroll position of the full list only; a new filter starts at the top.
        m_model->setQuery(text);
        m_list->scrollToTop();
    });
    connect(m_clear, &QAction::triggered, this, &LeftPane::clearSearch);
    connect(m_model, &EntryListModel::refreshed, this, &LeftPane::redraw);
    // The entry is captured, not its row, so the right one is opened even if the list has changed
    // by the time the editor lets go. A row without an entry is ignored.
    connect(m_list, &EntryListView::entryClicked, this, [this](const QModelIndex &index) {
        // The editor may hold unsaved work; it asks before the viewer replaces it.
        if (EntryPtr entry = m_model->entryAt(index.row()))
            m_app.state.leaveEditorThen([state = &m_app.state, entry] { state->selectEntry(entry); });
    });
    // Nothing is deleted here; the dialog gets the entry and the state and takes it from there.
    connect(m_list, &EntryListView::deleteClicked, this, [this](const QModelIndex &index) {
        if (EntryPtr entry = m_model->entryAt(index.row()))
            openDeleteEntryDialog(this, m_app.state, entry);
    });
    // Both widgets are watched so that Escape clears the search whether the focus is in the field
    // or on the list.
    m_search->installEventFilter(this);
    m_list->installEventFilter(this);
    // The labels and badge start out empty, so the first state is drawn without waiting for a
    // signal from the model.
    redraw();
}

// The header: icon, title, count badge.
QHBoxLayout *LeftPane::buildHeader(QWidget *background)
{
    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 14, 12, 8);
    header->setSpacing(8);
    auto *folder = new QLabel(background);
    // Rendered for the screen's pixel ratio, so that the icon stays sharp on a high-density
    // display.
    folder->setPixmap(icons::pixmap(QStringLiteral("folder_open"), theme::color::primary, 18, devicePixelRatioF()));
    header->addWidget(folder);
    // In a narrow pane the title gives way (cut with an ellipsis), never the count.
    auto *title = new ElidedLabel(QStringLiteral("Saved JSON"), background);
    title->setFont(theme::uiFont(14, QFont::DemiBold));
    title->setColor(theme::color::textStrong);
    header->addWidget(title, 1);
    m_count = new Badge({}, {}, kNeutralCount, background);
    m_count->setObjectName(QStringLiteral("countBadge"));
    m_count->setTextFont(theme::uiFont(11, QFont::DemiBold));
    // With a fixed size policy the badge keeps its size hint, and the title, which has the
    // stretch, takes the squeeze.
    m_count->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    header->addWidget(m_count);
    return header;
}

// The search field.
QHBoxLayout *LeftPane::buildSearchRow(QWidget *background)
{
    auto *searchRow = new QHBoxLayout;
    // Narrow side margins too: at the pane's fixed width the whole hint just fits.
    searchRow->setContentsMargins(4, 4, 4, 8);
    m_search = new QLineEdit(background);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(QStringLiteral("Search by name, key or value…"));
    // Narrow side padding: the hint text needs the pane's whole width.
    m_search->setStyleSheet(theme::textFieldStyle() + QStringLiteral("QLineEdit { padding: 6px 2px; }"));
    m_search->setFont(theme::uiFont(12));
    m_searchIcon =
        m_search->addAction(icons::icon(QStringLiteral("search"), theme::color::textFaint), QLineEdit::LeadingPosition);
    // The icon buttons take their accessible names from their actions' texts.
    m_searchIcon->setText(QStringLiteral("Search entries"));
    m_searchIcon->setToolTip(QStringLiteral("Search by name, key or value"));
    m_search->setAccessibleName(QStringLiteral("Search entries"));
    m_search->setToolTip(QStringLiteral("Search by name, key or value"));
    m_clear =
        m_search->addAction(icons::icon(QStringLiteral("close"), theme::color::textMuted), QLineEdit::TrailingPosition);
    m_clear->setObjectName(QStringLiteral("clearSearch"));
    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setText(QStringLiteral("Clear search")); // the accessible name of its icon button
    // Hidden while the field is empty; redraw() decides from then on.
    m_clear->setVisible(false);
    searchRow->addWidget(m_search);
    return searchRow;
}

// The body: progress, list or empty state.
QWidget *LeftPane::buildBody(QWidget *background)
{
    // A stack shows one page at a time. The first page added, the progress one, is current until
    // redraw() picks another.
    m_body = new QStackedWidget(background);
    m_progress = new QWidget(m_body);
    auto *progressLayout = new QVBoxLayout(m_progress);
    progressLayout->addWidget(new Spinner(m_progress), 0, Qt::AlignCenter);
    m_body->addWidget(m_progress);

    m_list = new EntryListView(m_body);
    m_list->setAccessibleName(QStringLiteral("Saved entries"));
    m_list->setModel(m_model);
    m_body->addWidget(m_list);

    m_body->addWidget(buildEmptyState(m_body));
    return m_body;
}

// What shows when there is no entry, or none matches the search.
QWidget *LeftPane::buildEmptyState(QWidget *parent)
{
    // The icon and texts are left blank here; redraw() fills them in, since they depend on whether
    // a search is active.
    m_empty = new QWidget(parent);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(16, 16, 16, 16);
    emptyColumn->setSpacing(6);
    // This stretch and the one at the end share the spare height equally, which centres the block
    // vertically.
    emptyColumn->addStretch(1);
    m_emptyIcon = new QLabel(m_empty);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyIcon);
    emptyColumn->addSpacing(4);
    m_emptyTitle = greyLabel({}, theme::uiFont(14, QFont::Medium), m_empty);
    emptyColumn->addWidget(m_emptyTitle);
    // An elided label rather than a wrapped one, so a long query stays on one line.
    m_emptyQuery = new ElidedLabel({}, m_empty);
    QFont italic = theme::uiFont(12);
    italic.setItalic(true);
    m_emptyQuery->setFont(italic);
    m_emptyQuery->setColor(theme::color::textMuted);
    m_emptyQuery->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyQuery);
    m_emptyHint = greyLabel({}, theme::uiFont(12), m_empty);
    emptyColumn->addWidget(m_emptyHint);
    emptyColumn->addStretch(1);
    return m_empty;
}

void LeftPane::focusSearch()
{
    m_search->setFocus(Qt::ShortcutFocusReason);
    // With the old query selected, typing replaces it at once.
    m_search->selectAll();
}

void LeftPane::focusList()
{
    m_list->setFocus(Qt::OtherFocusReason);
}

QWidget *LeftPane::body() const
{
    return m_body->currentWidget();
}

QStringList LeftPane::emptyStateLines() const
{
    QStringList lines{m_emptyTitle->text()};
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false while
    // the pane or this page is not on screen, and the line would be lost.
    if (!m_emptyQuery->isHidden())
        lines << m_emptyQuery->text();
    lines << m_emptyHint->text();
    return lines;
}

void LeftPane::clearSearch()
{
    // Emptying the field emits textChanged, so the model and the list follow through the same path
    // as typing.
    m_search->clear();
}

bool LeftPane::eventFilter(QObject *watched, QEvent *event)
{
    // Escape is taken only while there is text to clear. With an empty field it goes on to the
    // watched widget, so it keeps its usual effect there.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        !m_search->text().isEmpty()) {
        clearSearch();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LeftPane::redraw()
{
    const AppState &state = m_app.state;
    // The search icon and the clear button follow the raw text, while the badge and empty state
    // follow the model's isSearching(). A field holding just blanks can therefore still be
    // cleared.
    const bool hasText = !m_search->text().isEmpty();
    m_searchIcon->setIcon(
        icons::icon(QStringLiteral("search"), hasText ? theme::color::primary : theme::color::textFaint));
    m_clear->setVisible(hasText);

    const bool searching = m_model->isSearching();
    const int total = m_model->totalCount();
    // Loading comes first, as the counts don't stand for the full list yet. With 3 of 12 entries
    // matching, the badge reads "3 / 12"; without a search it reads "12", and an empty list has no
    // badge.
    if (state.isLoading()) {
        m_count->hide();
    } else if (searching) {
        m_count->setStyle(kSearchCount);
        m_count->setText(QStringLiteral("%1 / %2").arg(m_model->shownCount()).arg(total));
        m_count->show();
    } else if (total > 0) {
        m_count->setStyle(kNeutralCount);
        m_count->setText(QString::number(total));
        m_count->show();
    } else {
        m_count->hide();
    }

    // The early returns leave the texts of the empty state as they were, so emptyStateLines() is
    // meaningful only while that page is shown.
    if (state.isLoading()) {
        m_body->setCurrentWidget(m_progress);
        return;
    }
    if (m_model->shownCount() > 0) {
        m_body->setCurrentWidget(m_list);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    if (searching) {
        m_emptyIcon->setPixmap(icons::pixmap(QStringLiteral("search_off"), theme::color::textFaint, 40, ratio));
        m_emptyTitle->setText(QStringLiteral("No matches"));
        // trimmed() returns a view into a temporary string, so the result is copied into a
        // std::string before the statement ends.
        m_emptyQuery->setText(QStringLiteral("\"%1\"").arg(
            QString::fromStdString(std::string(quorvel::trimmed(m_model->query().toStdString())))));
        m_emptyQuery->show();
        m_emptyHint->setText(QStringLiteral("not found in names, keys or values"));
    } else {
        m_emptyIcon->setPixmap(icons::pixmap(QStringLiteral("inbox"), theme::color::textFaint, 40, ratio));
        m_emptyTitle->setText(QStringLiteral("No saved JSON yet"));
        m_emptyQuery->hide();
        m_emptyQuery->setText({});
        m_emptyHint->setText(QStringLiteral("Click New to add one"));
    }
    m_body->setCurrentWidget(m_empty);
}
