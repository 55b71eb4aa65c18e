/*
 * Prepares text on the calling thread, coloured only if a format is given.
 */
#include "textview/plain_text_view.h"

PlainTextView::PlainTextView(QWidget *parent) : ReadOnlyTextView(parent)
{
    applyCodeStyle();
}

void PlainTextView::setText(const QString &text, std::optional<quorvel::Format> format)
{
    setPreparedText(format ? prepareText(text, *format) : preparePlainText(text));
}
