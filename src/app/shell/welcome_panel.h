#pragma once
// The right pane's greeting: the application icon, a heading, four feature cards that wrap
// onto further rows in a narrow pane, and the button that opens the editor for a new entry.

#include <QWidget>

#include "app_context.h"

class FlowLayout;

class WelcomePanel : public QWidget {
    Q_OBJECT
public:
    explicit WelcomePanel(const AppContext &app, QWidget *parent = nullptr);

    // The layout of the feature cards (tests check how they wrap).
    [[nodiscard]] FlowLayout *featureGrid() const
    {
        return m_grid;
    }

private:
    FlowLayout *m_grid = nullptr;
};
