/*
 * Builds a tinted strip with a warning icon, a wrapping note and a button whose click is passed on
 * as formatRequested, and works out whether a text has a line long enough to need it. The bar
 * neither formats nor shows itself: both are left to its owner.
 */
#include "editor/long_line_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "icons.h"
#include "theme.h"
#include "widgets/buttons.h"

LongLineBar::LongLineBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("longLineBar"));
    setStyleSheet(QStringLiteral("#longLineBar { background: %1; border-radius: %2px; }")
                      .arg(theme::css(theme::color::amberTint))
                      .arg(theme::radius::medium));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 6, 4);
    row->setSpacing(8);
    auto *icon = new QLabel(this);
    icon->setPixmap(icons::pixmap(QStringLiteral("warning"), theme::color::amber, 16));
    row->addWidget(icon);
    auto *note = new QLabel(QStringLiteral("A very long line makes editing slow."), this);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(theme::color::amberText)));
    row->addWidget(note, 1);
    QPushButton *format = makeTextButton(QStringLiteral("Format to edit"), theme::color::amberText, this,
                                         QStringLiteral("format_align_left"));
    format->setObjectName(QStringLiteral("formatToEditButton"));
    format->setToolTip(QStringLiteral("Pretty-print the text, one value a line (Undo brings the line back)"));
    connect(format, &QPushButton::clicked, this, &LongLineBar::formatRequested);
    row->addWidget(format);
}

bool LongLineBar::hasLongLine(QStringView text)
{
    qsizetype start = 0;
    // Once no more than kLongLine characters are left, no remaining line can be too long, so short
    // texts skip the search. A line of exactly 100,000 characters, its line feed not counted, is
    // not long; one of 100,001 is.
    while (text.size() - start > kLongLine) {
        const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'), start);
        if (lineFeed < 0 || lineFeed - start > kLongLine)
            return true;
        start = lineFeed + 1;
    }
    return false;
}
