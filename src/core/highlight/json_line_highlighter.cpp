#include "core/highlight/line_highlighter.h"
#include "core/highlight/line_scan.h"

#include <algorithm>

namespace quorvel {

using namespace highlight_detail;

LineState highlightJsonLine(std::u16string_view line, LineState /*state*/, std::vector<TokenSpan> *spans)
{
    const SpanSink sink(spans);
    const std::size_t size = line.size();
    std::size_t pos = 0;
    while (pos < size) {
        const char16_t c = line[pos];
        if (c == u'{' || c == u'}' || c == u'[' || c == u']') {
            sink.add(pos, pos + 1, TokenKind::bracket);
            ++pos;
        } else if (c == u':' || c == u',') {
            sink.add(pos, pos + 1, TokenKind::punctuation);
            ++pos;
        } else if (c == u'"') {
            // A string left open while typing runs to the line's end.
            const std::size_t end = std::min(quotedEnd(line, pos + 1, u'"', true), size);
            const std::size_t next = skipBlanks(line, end);
            sink.add(pos, end, next < size && line[next] == u':' ? TokenKind::key : TokenKind::string);
            pos = end;
        } else if (c == u'-' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z')) {
            std::size_t end = pos + 1;
            while (end < size && (line[end] == u'.' || line[end] == u'+' || line[end] == u'-' ||
                                  (line[end] >= u'0' && line[end] <= u'9') ||
                                  (line[end] >= u'a' && line[end] <= u'z') || (line[end] >= u'A' && line[end] <= u'Z')))
                ++end;
            const std::u16string_view word = line.substr(pos, end - pos);
            if (word == u"true" || word == u"false")
                sink.add(pos, end, TokenKind::boolean);
            else if (word == u"null")
                sink.add(pos, end, TokenKind::null);
            else if (c == u'-' || (c >= u'0' && c <= u'9'))
                sink.add(pos, end, TokenKind::number);
            pos = end;
        } else {
            ++pos;
        }
    }
    return 0;
}

} // namespace quorvel
