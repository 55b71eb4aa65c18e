#pragma once
// The two read-only views of converted documents: JSON with syntax colours, and every other
// format as plain monospace text. Both are selectable, wrap long lines and lay out only what is
// on screen, so multi-megabyte documents show at once.

#include "read_only_text_view.h"

class JsonSyntaxView : public ReadOnlyTextView {
    Q_OBJECT
public:
    explicit JsonSyntaxView(QWidget *parent = nullptr);
    // Tokenizes `text` here; large texts are better prepared off the UI thread with
    // prepareJsonText() and shown with setPreparedText().
    void setText(const QString &text);
};

class PlainTextView : public ReadOnlyTextView {
    Q_OBJECT
public:
    explicit PlainTextView(QWidget *parent = nullptr);
    void setText(const QString &text);
};
