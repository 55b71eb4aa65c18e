#pragma once
// A text made ready for the read-only views: where its lines start and, for a coloured text, what
// its format's highlighter needs to colour any one line on its own. Making it is a single quick
// pass, so a worker thread can prepare a document of many megabytes and the UI thread can show it
// at once; the colours of a line are worked out only when the line is shown (tokensOfWholeLine).
// The text is held as UTF-8 and shared with whoever else holds it (the source, the saved entry);
// offsets into it are UTF-16 code units, as the views and the find bar count them.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/formats/format_converter.h"
#include "core/highlight/token_kind.h"

struct PreparedText {
    // A run of one token kind inside a line (UTF-16 offsets from the start of the text line).
    // Whitespace is not listed: it takes the base style.
    using Run = quorvel::TokenSpan;

    std::shared_ptr<const std::string> utf8; // never null
    std::uint32_t length = 0;                // in UTF-16 code units
    // Where each shown line starts (UTF-16 offsets). Lines end at a line feed; lines longer than
    // kMaxLineLength are cut into pieces of that length so that no single layout gets huge.
    std::vector<std::uint32_t> lineStarts;
    // How far the UTF-8 bytes run ahead of the UTF-16 units: from shown line `line` on, a line
    // starts `extra` bytes after its unit offset (until the next entry). One entry for each line
    // after a character beyond ASCII, so an ASCII text has none and a mostly-ASCII one few.
    struct ByteShift {
        std::uint32_t line;
        std::uint32_t extra;
    };
    std::vector<ByteShift> byteShifts;
    // Per shown line of a coloured text: whether it continues a cut line, whether it holds a
    // character beyond ASCII (else its bytes are its units) and, for JSON, whether it starts
    // inside an object (so a string there is a key).
    std::vector<std::uint8_t> lineFlags;
    // Per shown line of a coloured text in another format than JSON: the highlighter's state at
    // the start of its text line.
    std::vector<quorvel::LineState> lineStates;
    bool highlighted = false;
    quorvel::Format format = quorvel::Format::json;

    static constexpr std::uint32_t kMaxLineLength = 10000;
    static constexpr std::uint8_t kInObject = 1;
    static constexpr std::uint8_t kContinuation = 2;
    static constexpr std::uint8_t kBeyondAscii = 4;

    [[nodiscard]] int lineCount() const
    {
        return int(lineStarts.size());
    }
    [[nodiscard]] std::uint32_t size() const
    {
        return length;
    }
    [[nodiscard]] bool isEmpty() const
    {
        return length == 0;
    }
    // The whole text, decoded now.
    [[nodiscard]] QString wholeText() const;
    // The text from UTF-16 offset `from` to `to`, decoded now.
    [[nodiscard]] QString mid(std::uint32_t from, std::uint32_t to) const;
    // The shown line's text, without its line feed.
    [[nodiscard]] QString lineText(int line) const;
    // The UTF-8 bytes of shown lines `first` to `last`, without the last one's line feed.
    [[nodiscard]] std::string_view bytesOfLines(int first, int last) const;
    // The offset of a 1-based text line and column, as offsetOfLineColumn() finds it in the
    // whole text (a line past the end is the last, a column past its line's end that end).
    [[nodiscard]] std::uint32_t offsetOf(int line, int column) const;
    // The shown line that UTF-16 offset `offset` is on.
    [[nodiscard]] int lineOf(std::uint32_t offset) const;
    // Where shown line `line` starts in the UTF-8 bytes.
    [[nodiscard]] std::uint32_t byteStart(int line) const;
    // Whether shown line `line` ends at a line feed (not where a long line was cut, nor at the
    // end of the text).
    [[nodiscard]] bool endsWithLineFeed(int line) const;
    // The line's text range, without its line feed.
    [[nodiscard]] std::uint32_t lineStart(int line) const
    {
        return lineStarts[std::size_t(line)];
    }
    [[nodiscard]] std::uint32_t lineEnd(int line) const;
    // The first and last shown line of the text line that `line` is part of (they differ only
    // for a line that was cut).
    [[nodiscard]] std::pair<int, int> wholeLineOf(int line) const;
    // The coloured runs of the text line that starts at shown line `first`, with offsets from
    // that line's start, cut exactly as colouring the whole text would cut them (for JSON: by the
    // pretty-JSON tokenizer, for the text the program wrote). Empty for plain text.
    [[nodiscard]] std::vector<Run> tokensOfWholeLine(int first) const;
};

using PreparedTextPtr = std::shared_ptr<const PreparedText>;

// Safe to call on any thread. The UTF-8 forms share the given text.
[[nodiscard]] PreparedTextPtr preparePlainText(const QString &text);
[[nodiscard]] PreparedTextPtr preparePlainText(std::shared_ptr<const std::string> utf8);
[[nodiscard]] PreparedTextPtr prepareJsonText(const QString &text);
[[nodiscard]] PreparedTextPtr prepareJsonText(std::string_view utf8);
[[nodiscard]] PreparedTextPtr prepareJsonText(std::shared_ptr<const std::string> utf8);
// A text coloured for its format (JSON as prepareJsonText does).
[[nodiscard]] PreparedTextPtr prepareText(const QString &text, quorvel::Format format);
[[nodiscard]] PreparedTextPtr prepareText(std::shared_ptr<const std::string> utf8, quorvel::Format format);
