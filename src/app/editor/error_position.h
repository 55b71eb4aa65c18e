#pragma once
// Where in the editor's text a reader's fault is, for the gutter mark and the caret.

#include <QString>
#include <optional>

// 1-based line and column of the editor's text; the column in UTF-16 units, as the editor counts.
struct EditorPosition {
    int line = 1;
    int column = 1;
    friend bool operator==(const EditorPosition &, const EditorPosition &) = default;
};

// The place a YAML, XML, TOML or properties reader names in its message ("... at line L,
// column C", the last such place when there are two, or "... on line L" without a column), moved from the trimmed text the reader was
// given to `editorText`, the column from code points to UTF-16 units. None when the message
// names no place.
[[nodiscard]] std::optional<EditorPosition> reportedErrorPosition(const QString &message, const QString &editorText);
