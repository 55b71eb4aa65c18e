#pragma once
// The bar across the top of the window: the maker's logo, the application's icon and name,
// the "Theme" choice and the "View" menu, the Help, JWT and Support Us buttons, and the New button.

#include <QWidget>

#include "app_context.h"

class QPushButton;

class AppHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;

    explicit AppHeader(const AppContext &app, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppContext m_app;
};
