#pragma once
// The title bar of the program's dialogs: an icon on a tinted chip, the title, and a close
// button that closes the dialog holding the bar. Light background, dark text, no elevation.

#include <QWidget>

class QHBoxLayout;
class QToolButton;

class DialogTitleBar : public QWidget {
    Q_OBJECT
public:
    DialogTitleBar(const QString &icon, const QColor &iconColor, const QColor &chipTint, const QString &title,
                   QWidget *parent = nullptr);

    [[nodiscard]] QToolButton *closeButton() const
    {
        return m_close;
    }
    // Puts `widget` right after the title (the title bar takes it over).
    void addBesideTitle(QWidget *widget);
    // Room between the title and the close button for extra controls.
    [[nodiscard]] QHBoxLayout *trailing() const
    {
        return m_trailing;
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *m_close = nullptr;
    QHBoxLayout *m_besideTitle = nullptr;
    QHBoxLayout *m_trailing = nullptr;
};
