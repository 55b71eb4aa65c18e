#pragma once
// The saved entries, newest first, filtered by the deep search.

#include <QWidget>

#include "app_context.h"

class LeftPane : public QWidget {
    Q_OBJECT
public:
    explicit LeftPane(const AppContext &app, QWidget *parent = nullptr);

    // Puts the keyboard focus in the search field.
    void focusSearch();
};
