/*
 * Prepares JSON on the calling thread and passes it to the base view.
 */
#include "textview/json_syntax_view.h"

JsonSyntaxView::JsonSyntaxView(QWidget *parent) : ReadOnlyTextView(parent)
{
    applyCodeStyle();
}

void JsonSyntaxView::setText(const QString &text)
{
    setPreparedText(prepareJsonText(text));
}
