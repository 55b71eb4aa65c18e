#pragma once
// Over the editor while its text has a line too long to edit smoothly (a minified document on
// one line): every keystroke lays the whole line out again. A short note and "Format to edit",
// which asks the owner to spread the text over many lines.

#include <QFrame>
#include <QStringView>

class LongLineBar final : public QFrame {
    Q_OBJECT
public:
    // Lines longer than this many characters get the offer.
    static constexpr qsizetype kLongLine = 100000;

    explicit LongLineBar(QWidget *parent = nullptr);

    // True when a line of `text` (lines end at line feeds) is longer than kLongLine.
    [[nodiscard]] static bool hasLongLine(QStringView text);

signals:
    void formatRequested();
};
