#pragma once
// A caption and a group that share one row while it is wide enough; in a narrower column the
// group moves under the caption, so nothing is ever cut. A part that wraps its own items (a
// flow layout) takes as many rows as it needs on its own row.

#include <QWidget>

class TwoPartRow final : public QWidget {
public:
    TwoPartRow(QWidget *lead, QWidget *trail, Qt::Alignment trailAlignment, QWidget *parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static constexpr int kGap = 8;

    bool oneRow(int width) const;
    // A part's size on a row of its own, `width` wide, and the least width it can take.
    static QSize sizeOnOwnRow(const QWidget *part, int width);
    static int narrowest(const QWidget *part);
    void arrange();

    QWidget *m_lead;
    QWidget *m_trail;
    Qt::Alignment m_trailAlignment;
};
