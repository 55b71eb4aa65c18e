#pragma once
// The read-only view of a document in YAML, XML, TOML or properties: monospace text in the JSON
// view's style, coloured for its format when prepared with prepareText() (or given one here).

#include <optional>

#include "textview/read_only_text_view.h"

class PlainTextView : public ReadOnlyTextView {
    Q_OBJECT
public:
    explicit PlainTextView(QWidget *parent = nullptr);
    // Without a format the text is shown without colours.
    void setText(const QString &text, std::optional<quorvel::Format> format = std::nullopt);
};
