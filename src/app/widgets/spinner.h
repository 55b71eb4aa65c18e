/*
 * A fixed-size square widget with its own timer, which advances an angle that painting reads.
 */
#pragma once
// A circular progress indicator that turns while it is shown.

#include <QColor>
#include <QWidget>

class QTimer;

class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget *parent = nullptr, int diameter = 32);

    QSize sizeHint() const override
    {
        return {m_diameter, m_diameter};
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    // In degrees, wrapped to stay within 0 to 359.
    int m_angle = 0;
    QTimer *m_timer = nullptr;
};
