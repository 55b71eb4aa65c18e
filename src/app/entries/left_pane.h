#pragma once
// The saved-entries pane: a header with the count badge, the search field, and the entry list
// (or a progress indicator while loading, or an empty state). A click opens an entry; the
// delete button of a tile asks before deleting it.

#include <QWidget>

#include "app_context.h"
#include "core/entries/entry_time.h"

class Badge;
class ElidedLabel;
class EntryListModel;
class EntryListView;
class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;

class LeftPane : public QWidget {
    Q_OBJECT
public:
    // `clock` gives "now" for the relative dates (tests pin it).
    explicit LeftPane(const AppContext &app, QWidget *parent = nullptr, quorvel::Clock clock = quorvel::systemNow);

    // Puts the keyboard focus in the search field.
    void focusSearch();
    // Puts the keyboard focus on the list (on its selected entry), as after a save.
    void focusList();

    [[nodiscard]] QLineEdit *searchField() const
    {
        return m_search;
    }
    [[nodiscard]] EntryListModel *model() const
    {
        return m_model;
    }
    [[nodiscard]] EntryListView *list() const
    {
        return m_list;
    }
    [[nodiscard]] Badge *countBadge() const
    {
        return m_count;
    }
    // What the body shows: the progress indicator, the list or the empty state.
    [[nodiscard]] QWidget *body() const;
    // The lines of the empty state, top to bottom, as shown.
    [[nodiscard]] QStringList emptyStateLines() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHBoxLayout *buildHeader(QWidget *background);
    QHBoxLayout *buildSearchRow(QWidget *background);
    QWidget *buildBody(QWidget *background);
    QWidget *buildEmptyState(QWidget *parent);
    void redraw();
    void clearSearch();

    AppContext m_app;
    EntryListModel *m_model = nullptr;
    Badge *m_count = nullptr;
    QLineEdit *m_search = nullptr;
    QAction *m_searchIcon = nullptr;
    QAction *m_clear = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_progress = nullptr;
    EntryListView *m_list = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyIcon = nullptr;
    QLabel *m_emptyTitle = nullptr;
    ElidedLabel *m_emptyQuery = nullptr;
    QLabel *m_emptyHint = nullptr;
};
