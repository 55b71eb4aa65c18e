#pragma once
// A text made ready for the read-only views: its lines and, for JSON, its coloured runs. Making it
// is the slow part for large documents, so it is a plain immutable value that a worker thread can
// build and the UI thread can show at once.

#include <QString>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/json/json_tokenizer.h"

struct PreparedText {
    // A run of one token kind. Whitespace is not stored: it is drawn in the base style.
    struct Run {
        std::uint32_t start;  // UTF-16 offset in `text`
        std::uint32_t length; // UTF-16 code units
        quorvel::JsonTokenType type;
    };

    QString text;
    // Where each shown line starts (UTF-16 offsets). Lines end at a line feed; lines longer than
    // kMaxLineLength are cut into pieces of that length so that no single layout gets huge.
    std::vector<std::uint32_t> lineStarts;
    // Coloured runs in text order; empty for plain text.
    std::vector<Run> runs;
    bool highlighted = false;

    static constexpr std::uint32_t kMaxLineLength = 10000;

    [[nodiscard]] int lineCount() const { return int(lineStarts.size()); }
    // The line's text range, without its line feed.
    [[nodiscard]] std::uint32_t lineStart(int line) const { return lineStarts[std::size_t(line)]; }
    [[nodiscard]] std::uint32_t lineEnd(int line) const;
    // Runs overlapping [from, to), as a pair of indexes into `runs`.
    [[nodiscard]] std::pair<std::size_t, std::size_t> runsIn(std::uint32_t from, std::uint32_t to) const;
};

using PreparedTextPtr = std::shared_ptr<const PreparedText>;

// Safe to call on any thread.
[[nodiscard]] PreparedTextPtr preparePlainText(QString text);
// `utf8` is JSON as the program writes it; it is cut into runs by the core tokenizer.
[[nodiscard]] PreparedTextPtr prepareJsonText(std::string_view utf8);
[[nodiscard]] PreparedTextPtr prepareJsonText(const QString &text);
