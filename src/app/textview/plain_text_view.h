#pragma once
// The read-only view of a document without colours: monospace text in the highlighted view's
// style, for the formats that are not coloured.

#include "textview/read_only_text_view.h"

class PlainTextView : public ReadOnlyTextView {
    Q_OBJECT
public:
    explicit PlainTextView(QWidget *parent = nullptr);
    void setText(const QString &text);
};
