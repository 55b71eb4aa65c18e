/*
 * Makes the title and body labels of dialogs through one helper, so they differ in font, colour
 * and object name alone.
 */
#include "widgets/dialog_text.h"

#include <QLabel>

#include "theme.h"

namespace {

QLabel *dialogLabel(const QString &text, const QFont &font, const QColor &color, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // By default QLabel guesses whether a text is rich text; plain text shows characters such as
    // "<b>" in a title or body as they are.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

QLabel *dialogTitle(const QString &text, QWidget *parent)
{
    return dialogLabel(text, theme::interFont(22, QFont::Normal), theme::color::textStrong,
                       QStringLiteral("dialogTitle"), parent);
}

QLabel *dialogBody(const QString &text, QWidget *parent)
{
    return dialogLabel(text, theme::interFont(14), theme::color::text, QStringLiteral("dialogBody"), parent);
}
