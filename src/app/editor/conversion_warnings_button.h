#pragma once
// "N warnings" beside the editor's status: what the last conversion changed or left out of
// what the user wrote, as a list whose rows each choose their place in the source.

#include <QList>
#include <QWidget>

class QMenu;
class QPushButton;
struct WarningPlace;

class ConversionWarningsButton : public QWidget {
    Q_OBJECT
public:
    explicit ConversionWarningsButton(QWidget *parent = nullptr);

    // The list and its count; none hides the button.
    void showWarnings(const QList<WarningPlace> &warnings);
    [[nodiscard]] QPushButton *button() const
    {
        return m_button;
    }
    [[nodiscard]] QMenu *menu() const
    {
        return m_menu;
    }

signals:
    // A row was chosen: its place, in UTF-16 units of the editor's text.
    void warningChosen(qsizetype start, qsizetype length);

private:
    QPushButton *m_button = nullptr;
    QMenu *m_menu = nullptr;
};
