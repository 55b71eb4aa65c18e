#pragma once
// The help: three tabbed pages of fixed text (getting started, features, tips and shortcuts).

#include <QWidget>

class QStackedWidget;
class QTabBar;

class HelpDialog : public QWidget {
    Q_OBJECT
public:
    explicit HelpDialog(QWidget *parent = nullptr);

    // Opens the help over the window that holds `anchor`, on its first page.
    static HelpDialog *open(QWidget *anchor);

    [[nodiscard]] QTabBar *tabs() const
    {
        return m_tabs;
    }
    [[nodiscard]] QWidget *currentPage() const;

private:
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
};
