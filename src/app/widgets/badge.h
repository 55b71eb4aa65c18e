#pragma once
// A small rounded label: an optional icon and a text in one colour on a tint. Used for counts,
// match kinds, status and expiry.

#include <QColor>
#include <QFrame>

class QLabel;
class ElidedLabel;

class Badge : public QFrame {
    Q_OBJECT
public:
    struct Style {
        QColor text;
        QColor background;
        QColor icon; // the text colour when invalid
    };

    // `icon` may be empty. A wrapping badge breaks its text over lines instead of cutting it.
    Badge(const QString &icon, const QString &text, const Style &style, QWidget *parent = nullptr, bool wrap = false);

    void setText(const QString &text);
    [[nodiscard]] QString text() const;
    void setIcon(const QString &icon);
    void setStyle(const Style &style);
    [[nodiscard]] const Style &style() const
    {
        return m_style;
    }
    void setTextFont(const QFont &font);

signals:
    // A left click on the badge, for a badge that leads somewhere.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyStyle();

    QString m_icon;
    Style m_style;
    QLabel *m_iconLabel = nullptr;
    ElidedLabel *m_line = nullptr; // one-line form
    QLabel *m_wrapped = nullptr;   // wrapping form
};
