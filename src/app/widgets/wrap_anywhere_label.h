#pragma once
// Plain text that wraps to its width, breaking between any two characters when a word is too
// long (keys, tokens and values rarely have spaces), and at the line breaks it contains.

#include <QColor>
#include <QWidget>

class WrapAnywhereLabel : public QWidget {
    Q_OBJECT
public:
    explicit WrapAnywhereLabel(const QString &text = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] QString text() const
    {
        return m_text;
    }
    void setColor(const QColor &color);
    [[nodiscard]] QColor color() const
    {
        return m_color;
    }

    bool hasHeightForWidth() const override
    {
        return true;
    }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    QColor m_color;
};
