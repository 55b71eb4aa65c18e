#include "core/tree/json_index.h"

#include <algorithm>

#include "core/format_error.h"
#include "core/json/json_reader.h"
#include "core/tree/json_text_scan.h"

namespace quorvel::tree {

using scan::isBlank;
using scan::scalarEnd;
using scan::stringEnd;

namespace {

std::string_view checked(std::string_view text)
{
    if (text.size() > JsonIndex::kMaxTextSize)
        throw FormatError("Document too large to index");
    checkJsonSyntax(text);
    return text;
}

// Commas, and twice the opening brackets, counted a block at a time (a loop of fixed length that
// the compiler turns into vector code).
std::size_t wordBound(std::string_view text)
{
    constexpr std::size_t kBlock = 64;
    std::size_t total = 0;
    std::size_t at = 0;
    for (; at + kBlock <= text.size(); at += kBlock) {
        unsigned char block = 0; // at most 2 * kBlock
        for (std::size_t i = 0; i < kBlock; ++i) {
            const char c = text[at + i];
            block = static_cast<unsigned char>(block + (c == ',') + 2 * ((c == '[') + (c == '{')));
        }
        total += block;
    }
    for (; at < text.size(); ++at)
        total += (text[at] == ',') + 2 * ((text[at] == '[') + (text[at] == '{'));
    return total;
}

} // namespace

JsonIndex::JsonIndex(std::string_view text) : JsonIndex(CheckedText{checked(text)}) {}

JsonIndex::JsonIndex(CheckedText checked) : m_text(checked.text)
{
    // Every value but the first follows a comma or an opening bracket, and a container takes a
    // second word, so these counts bound the words (brackets and commas inside strings only
    // make the bound looser). Room that stays unused costs address space, not memory, and the
    // index is never copied while it grows. Strings full of commas would ask for far more than
    // the text needs: the room is at most a word for every two bytes, which only a text of
    // little else than empty containers outgrows (the index then grows as a vector does).
    m_words.reserve(std::min(1 + wordBound(m_text), m_text.size() / 2 + 16));
    build();
}

void JsonIndex::build()
{
    const std::string_view text = m_text;
    std::vector<NodeId> open; // the containers being read, innermost last
    std::size_t pos = 0;
    const auto peek = [&] { return pos < text.size() ? text[pos] : '\0'; };
    const auto skipBlanks = [&] {
        while (isBlank(peek()))
            ++pos;
    };
    const auto skipKey = [&] {
        pos = stringEnd(text, pos, m_escapedNames);
        skipBlanks();
        ++pos; // :
        skipBlanks();
    };

    skipBlanks();
    for (;;) {
        // A value starts at `pos`.
        const char c = text[pos];
        m_words.push_back(static_cast<std::uint32_t>(pos));
        if (c == '{' || c == '[') {
            open.push_back(static_cast<NodeId>(m_words.size() - 1));
            m_words.push_back(0);
            ++pos;
            skipBlanks();
            if (peek() != '}' && peek() != ']') {
                if (c == '{')
                    skipKey();
                continue;
            }
        } else {
            pos = scalarEnd(text, pos);
            skipBlanks();
        }
        // After a value: close every container that ends here, then go on after a comma.
        while (!open.empty() && (peek() == '}' || peek() == ']')) {
            ++pos;
            m_words[open.back() + 1] = static_cast<std::uint32_t>(m_words.size());
            open.pop_back();
            skipBlanks();
        }
        if (open.empty())
            break;
        ++pos; // ,
        skipBlanks();
        if (m_text[m_words[open.back()]] == '{')
            skipKey();
    }
}

JsonIndex::Kind JsonIndex::kind(NodeId node) const
{
    switch (m_text[m_words[node]]) {
    case '{':
        return Kind::object;
    case '[':
        return Kind::array;
    case '"':
        return Kind::string;
    case 't':
    case 'f':
        return Kind::boolean;
    case 'n':
        return Kind::null;
    default:
        return Kind::number;
    }
}

std::size_t JsonIndex::childCount(NodeId container) const
{
    std::size_t count = 0;
    for (NodeId child = firstChild(container); child != kNone; child = nextSibling(container, child))
        ++count;
    return count;
}

// One past the node's last byte. A container ends at the bracket after its last child: going
// down the chain of last children to a scalar or an empty container, then up again, one closing
// bracket for each level.
std::size_t JsonIndex::end(NodeId node) const
{
    std::size_t levels = 0;
    NodeId at = node;
    while (isContainer(at) && firstChild(at) != kNone) {
        NodeId last = firstChild(at);
        for (NodeId next = nextSibling(at, last); next != kNone; next = nextSibling(at, next))
            last = next;
        at = last;
        ++levels;
    }
    std::size_t pos = m_words[at];
    if (isContainer(at)) {
        pos = m_text.find_first_of("}]", pos) + 1;
    } else {
        pos = scalarEnd(m_text, pos);
    }
    for (; levels > 0; --levels) {
        while (isBlank(m_text[pos]))
            ++pos;
        ++pos;
    }
    return pos;
}

std::string_view JsonIndex::text(NodeId node) const
{
    const std::size_t start = m_words[node];
    return m_text.substr(start, end(node) - start);
}

// Back from the value: blanks, the colon, blanks, then the name's closing quotation mark.
std::size_t JsonIndex::keyClose(NodeId member) const
{
    std::size_t pos = m_words[member] - 1;
    while (isBlank(m_text[pos]))
        --pos;
    --pos; // :
    while (isBlank(m_text[pos]))
        --pos;
    return pos;
}

// The opening quotation mark is the first one before the closing one that no backslash escapes.
std::string_view JsonIndex::rawKey(NodeId member) const
{
    const std::size_t close = keyClose(member);
    std::size_t quote = close;
    for (;;) {
        quote = m_text.rfind('"', quote - 1);
        std::size_t backslashes = 0;
        while (m_text[quote - 1 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            break;
    }
    return m_text.substr(quote + 1, close - quote - 1);
}

bool JsonIndex::hasKey(NodeId member, std::string_view name, std::string &scratch) const
{
    if (m_escapedNames)
        return key(member, scratch) == name;
    // No name is escaped, so none holds a quotation mark, a backslash or a control character;
    // for any other name, a quotation mark just before its bytes is the opening one.
    if (std::ranges::any_of(name, [](char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; }))
        return false;
    const std::size_t close = keyClose(member);
    return close > name.size() && m_text[close - name.size() - 1] == '"' &&
           m_text.substr(close - name.size(), name.size()) == name;
}

std::string_view JsonIndex::key(NodeId member, std::string &scratch) const
{
    const std::string_view raw = rawKey(member);
    if (raw.find('\\') == std::string_view::npos)
        return raw;
    scratch = parseJson(std::string_view(raw.data() - 1, raw.size() + 2)).asString();
    return scratch;
}

} // namespace quorvel::tree
