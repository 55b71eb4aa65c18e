#pragma once
// The pieces of the token dialog's content area: a titled section card, the key/value table of
// a decoded part, and the signature line.

#include <QColor>
#include <QFrame>
#include <QList>

#include "jwt/jwt_claim_rows.h"

class QScrollArea;
class QVBoxLayout;

// A card with a tinted title strip (the title in small bold capitals in the accent colour and an
// optional action at its right end) above its content.
class JwtSection : public QFrame {
    Q_OBJECT
public:
    JwtSection(const QString &title, const QColor &accent, const QColor &tint, QWidget *action,
               QWidget *parent = nullptr);

    // Puts `content` under the strip; a scrolling section scrolls it vertically when it is taller.
    void setContent(QWidget *content, bool scrolling);
};

// One row per member: the key (with the claim's description under it) in a narrow column, the
// value in its colour beside it, and for dated claims a date line under the value.
class JwtKeyValueTable : public QWidget {
    Q_OBJECT
public:
    explicit JwtKeyValueTable(QWidget *parent = nullptr);

    // Rebuilds the rows when they differ from those shown.
    void setRows(const QList<jwt_view::Row> &rows);
    [[nodiscard]] const QList<jwt_view::Row> &rows() const
    {
        return m_rows;
    }

private:
    QWidget *makeRow(const jwt_view::Row &row);

    QList<jwt_view::Row> m_rows;
    QVBoxLayout *m_column = nullptr;
};

// The signature in monospace: at most two lines, never wrapped, fading out at the right edge
// when it is wider than the section.
class JwtSignatureText : public QWidget {
    Q_OBJECT
public:
    explicit JwtSignatureText(QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] QString text() const
    {
        return m_text;
    }
    // Whether the text is cut at the right edge (and so fades out).
    [[nodiscard]] bool isFaded() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QStringList shownLines() const;

    QString m_text;
};
