#pragma once
// The read-only view of a JSON document with syntax colours. Selectable, wraps long lines and
// lays out only what is on screen, so multi-megabyte documents show at once.

#include "textview/read_only_text_view.h"

class JsonSyntaxView : public ReadOnlyTextView {
    Q_OBJECT
public:
    explicit JsonSyntaxView(QWidget *parent = nullptr);
    // Tokenizes `text` here; large texts are better prepared off the UI thread with
    // prepareJsonText() and shown with setPreparedText().
    void setText(const QString &text);
};
