#pragma once
// A selectable chip: an icon and a label in a small rounded box. The selected chip is filled in
// its accent colour with a white icon and label; the others are light with a grey border.

#include <QAbstractButton>
#include <QColor>

class Chip : public QAbstractButton {
    Q_OBJECT
public:
    Chip(const QString &icon, const QString &label, const QColor &accent, QWidget *parent = nullptr);

    // The fill of a chip that is not selected (white unless told otherwise).
    void setUnselectedFill(const QColor &fill);
    void setAccent(const QColor &accent);
    [[nodiscard]] QString iconName() const
    {
        return m_icon;
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override
    {
        return sizeHint();
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_icon;
    QColor m_accent;
    QColor m_unselectedFill;
    bool m_hovered = false;
};
