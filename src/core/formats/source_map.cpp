/*
 * Walks a YAML, TOML, XML or properties text and records the byte offset of its values under their
 * JSON Pointers. build() picks the walk for the format; the walks put the pointers together as
 * they go and hand them to add(), where the first offset given for a pointer wins. Several of them
 * lean on that by filing one place under more than one pointer. offsetOf() later looks a pointer
 * up and climbs towards the root until it meets one that is known.
 */
#include "core/formats/source_map.h"

#include <climits>
#include <expat.h>
#include <functional>
#include <libfyaml/libfyaml-core.h>
#include <memory>
#include <toml++/toml.h>
#include <vector>

#include "core/json/json_pointer.h"
#include "core/limits.h"
#include "core/text/text_utils.h"

namespace quorvel::formats {

namespace {

// `part` must be a view into `whole`: the distance between two separate strings means nothing.
std::size_t offsetIn(std::string_view whole, std::string_view part)
{
    return static_cast<std::size_t>(part.data() - whole.data());
}

// ---- YAML: libfyaml's events, as the reader walks them ------------------------------------

std::string scalarText(fy_token *token, fy_token_iter *iter)
{
    // libfyaml hands out a scalar's text in chunks, which are joined here. The caller lends one
    // iterator for every key, so it is started and finished around each token. The result is a
    // copy and outlives the event.
    std::string out;
    int error = 0;
    fy_token_iter_start(token, iter);
    for (const fy_iter_chunk *chunk = fy_token_iter_chunk_next(iter, nullptr, &error); chunk;
         chunk = fy_token_iter_chunk_next(iter, chunk, &error))
        out.append(chunk->str, chunk->len);
    fy_token_iter_finish(iter);
    return out;
}

} // namespace

void SourceMap::buildYaml(std::string_view text)
{
    // The reader starts at the first non-blank line, keeping its indentation.
    std::string_view content = trimmed(text);
    if (content.empty())
        return;
    std::size_t base = offsetIn(text, content);
    // Trimming also took the first line's indentation, on which YAML's structure depends. In "\n
    // a: 1\n  b: 2" the trimmed text starts at 3 and `base` goes back to 1; otherwise `a` and `b`
    // would stand in different columns.
    while (base > 0 && text[base - 1] == ' ')
        --base;
    content = text.substr(base);

    fy_diag_cfg diagConfig;
    fy_diag_cfg_default(&diagConfig);
    diagConfig.fp = nullptr;
    // Swallows libfyaml's messages, so that building a map prints nothing.
    diagConfig.output_fn = [](fy_diag *, void *, const char *, size_t) {};
    diagConfig.colorize = false;
    // Declared before the parser that is configured with it, and so destroyed after it.
    std::unique_ptr<fy_diag, void (*)(fy_diag *)> diag(fy_diag_create(&diagConfig), fy_diag_destroy);
    if (!diag)
        return;
    fy_diag_set_collect_errors(diag.get(), true);
    fy_parse_cfg config{};
    config.flags = static_cast<fy_parse_cfg_flags>(FYPCF_QUIET | FYPCF_DEFAULT_VERSION_1_2);
    config.diag = diag.get();
    std::unique_ptr<fy_parser, void (*)(fy_parser *)> parser(fy_parser_create(&config), fy_parser_destroy);
    std::unique_ptr<fy_token_iter, void (*)(fy_token_iter *)> iter(fy_token_iter_create(nullptr),
                                                                   fy_token_iter_destroy);
    if (!parser || !iter || fy_parser_set_string(parser.get(), content.data(), content.size()) != 0)
        return;

    // An open collection. `index` numbers the items of a sequence; `expectKey` and `key` serve a
    // mapping, whose events alternate between key and value.
    struct Frame {
        bool mapping = false;
        std::string pointer;
        std::size_t index = 0;
        bool expectKey = true;
        std::string key;
    };
    std::vector<Frame> stack;
    std::size_t skipping = 0; // depth inside a key that is itself a collection
    // Only the first document of the stream is mapped: once its root has closed, the stack is
    // empty and later values are passed over.
    bool rootSeen = false;
    while (fy_event *event = fy_parser_parse(parser.get())) {
        const fy_event_type type = event->type;
        const bool opens = type == FYET_MAPPING_START || type == FYET_SEQUENCE_START;
        const bool closes = type == FYET_MAPPING_END || type == FYET_SEQUENCE_END;
        const bool value = opens || type == FYET_SCALAR || type == FYET_ALIAS;
        if (skipping) {
            // The -1 wraps around in the unsigned type and so takes one off.
            skipping += opens ? 1 : closes ? -1 : 0;
            if (!skipping && !stack.empty())
                stack.back().expectKey = false;
        } else if (closes) {
            if (!stack.empty())
                stack.pop_back();
        } else if (value && !(stack.empty() && rootSeen)) {
            bool isKey = false;
            if (!stack.empty() && stack.back().mapping && stack.back().expectKey) {
                isKey = true;
                if (type == FYET_SCALAR) {
                    stack.back().key = scalarText(event->scalar.value, iter.get());
                    stack.back().expectKey = false;
                } else if (opens) {
                    stack.back().key.clear();
                    // The events inside the key are only counted. When it closes, the next event
                    // is its value: in "? [a, b] : 1" the 1 is filed under an empty key.
                    skipping = 1;
                } else {
                    stack.back().key.clear();
                    stack.back().expectKey = false;
                }
            }
            if (!isKey) {
                std::string pointer;
                if (!stack.empty()) {
                    Frame &top = stack.back();
                    // In "a: [x, y]" the item y gets "/a/1". Keys are escaped so that a '/' inside
                    // one does not read as another level.
                    pointer = top.pointer + "/" +
                              (top.mapping ? escapePointerToken(top.key) : std::to_string(top.index++));
                    top.expectKey = true;
                }
                rootSeen = true;
                if (const fy_mark *mark = fy_event_start_mark(event)) {
                    // libfyaml counts from the start of `content`, hence `base` below. The mark of
                    // a quoted scalar or an alias lies just past its quote or '*', so it is moved
                    // back by one: the value of `a: "x"` is placed at 3, not 4.
                    std::size_t at = mark->input_pos;
                    const bool quoted = type == FYET_SCALAR &&
                                        (fy_token_scalar_style(event->scalar.value) == FYSS_SINGLE_QUOTED ||
                                         fy_token_scalar_style(event->scalar.value) == FYSS_DOUBLE_QUOTED);
                    if ((quoted || type == FYET_ALIAS) && at > 0)
                        --at;
                    add(pointer, base + at);
                }
                // Past the depth limit the collection keeps its own place, but nothing inside it
                // is recorded.
                if (opens && stack.size() < kMaxNestingDepth)
                    stack.push_back({type == FYET_MAPPING_START, std::move(pointer), 0, true, {}});
                else if (opens)
                    skipping = 1;
            }
        }
        fy_parser_event_free(parser.get(), event);
    }
}

// ---- TOML: toml++'s source positions ------------------------------------------------------

void SourceMap::buildToml(std::string_view text)
{
    // Entry n - 1 is the byte offset of line n: "a=1\nb=2" gives 0 and 4.
    std::vector<std::size_t> lineStarts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            lineStarts.push_back(i + 1);
    const auto offsetOfPosition = [&](const toml::source_position &at) -> std::size_t {
        // A line of 0 is how toml++ marks a node without a position.
        if (at.line == 0 || at.line > lineStarts.size())
            return 0;
        std::size_t pos = lineStarts[at.line - 1];
        // Columns count code points.
        for (std::size_t column = 1; column < at.column && pos < text.size(); ++column) {
            ++pos;
            // Bytes of the form 10xxxxxx continue a UTF-8 character and are passed along with it,
            // so an "é" moves the column by one and the offset by two.
            while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
                ++pos;
        }
        return pos;
    };
    toml::table root;
    try {
        root = toml::parse(text);
    } catch (const toml::parse_error &) {
        // Nothing has been added yet, so a refused text leaves the map empty.
        return;
    }
    add("", 0);
    // A lambda cannot name itself, so it gets itself as `self` in order to recurse. It records the
    // children of `node`; that is why the root is added before the walk.
    const auto walk = [&](auto &self, const toml::node &node, const std::string &pointer, std::size_t depth) -> void {
        if (depth > kMaxNestingDepth)
            return;
        if (const toml::table *table = node.as_table()) {
            for (const auto &[key, child] : *table) {
                const std::string path = pointer + "/" + escapePointerToken(key.str());
                // A table's place is its key (its header); a value's, the value itself.
                const bool keyed = child.is_table() || child.is_array_of_tables() || !child.source().begin.line;
                // For "port = 80" this files "/port" at 7, where the 80 starts. A key without a
                // position falls back to that of the child.
                add(path, offsetOfPosition(keyed && key.source().begin.line ? key.source().begin : child.source().begin));
                self(self, child, path, depth + 1);
            }
        } else if (const toml::array *array = node.as_array()) {
            for (std::size_t i = 0; i < array->size(); ++i) {
                const std::string path = pointer + "/" + std::to_string(i);
                // An array item has no key to point at, so its own position is used.
                add(path, offsetOfPosition((*array)[i].source().begin));
                self(self, (*array)[i], path, depth + 1);
            }
        }
    };
    walk(walk, root, "", 0);
}

// ---- XML: expat's positions, with the reader's mapping -------------------------------------

namespace {

// Drops a namespace prefix, up to the first colon: "x:item" becomes "item".
std::string_view localName(std::string_view name)
{
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The state expat's callbacks share. `stack` holds the open elements, and `childCounts` how often
// each child name has come up in its parent, since a repeated name becomes an array and its index
// part of the pointer.
struct XmlMapper {
    struct Element {
        std::string pointer;
        std::unordered_map<std::string, std::size_t> childCounts;
    };
    SourceMap *map = nullptr;
    XML_Parser parser = nullptr;
    std::size_t base = 0;
    std::vector<Element> stack;
    // SourceMap::add is private, so buildXml() passes it in wrapped in a lambda.
    std::function<void(std::string, std::size_t)> add;

    void start(const XML_Char *name, const XML_Char **attributes)
    {
        // expat gives -1 when it has no position; it is raised to 0 before the cast to an unsigned
        // type.
        const std::size_t at = base + static_cast<std::size_t>(std::max<XML_Index>(XML_GetCurrentByteIndex(parser), 0));
        std::string pointer;
        if (!stack.empty()) {
            Element &parent = stack.back();
            const std::string child(localName(name));
            const std::size_t seen = parent.childCounts[child]++;
            pointer = parent.pointer + "/" + escapePointerToken(child);
            // At the first child of a name it is not known whether more will follow, so it is
            // filed both as a single value and as item 0. In "<r><i/><i/></r>" both "/i" and
            // "/i/0" are at 3, and "/i/1" is at 7. What lies inside the first child is filed under
            // "/i" only; a lookup through "/i/0" climbs to that item.
            if (seen == 0) {
                add(pointer, at);
                add(pointer + "/0", at);
            } else {
                pointer += '/';
                pointer += std::to_string(seen);
            }
        }
        // Places the root, whose pointer is empty, and the later items; for a first child it
        // repeats an entry and changes nothing.
        add(pointer, at);
        // expat passes names and values in turn, ended by a null. Attributes and text share the
        // place of their element.
        for (const XML_Char **attribute = attributes; *attribute; attribute += 2)
            add(pointer + "/@" + escapePointerToken(localName(attribute[0])), at);
        add(pointer + "/#text", at);
        stack.push_back({std::move(pointer), {}});
    }
};

} // namespace

void SourceMap::buildXml(std::string_view text)
{
    const std::string_view content = trimmed(text);
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr),
                                                                                   XML_ParserFree);
    if (!parser)
        return;
    XmlMapper mapper;
    mapper.parser = parser.get();
    mapper.base = offsetIn(text, content);
    mapper.add = [this](std::string pointer, std::size_t offset) { add(std::move(pointer), offset); };
    // expat keeps only this address, so `mapper` must live until XML_Parse returns.
    XML_SetUserData(parser.get(), &mapper);
    XML_SetElementHandler(
        parser.get(),
        [](void *self, const XML_Char *name, const XML_Char **attributes) {
            auto &m = *static_cast<XmlMapper *>(self);
            // At the limit the parse is ended for good, and what was recorded up to there stays in
            // the map.
            if (m.stack.size() < kMaxNestingDepth)
                m.start(name, attributes);
            else
                XML_StopParser(m.parser, XML_FALSE);
        },
        [](void *self, const XML_Char *) {
            auto &m = *static_cast<XmlMapper *>(self);
            if (!m.stack.empty())
                m.stack.pop_back();
        });
    // expat takes the length as an int, so at most INT_MAX bytes are mapped. The result is not
    // looked at: a fault just ends the walk.
    XML_Parse(parser.get(), content.data(), static_cast<int>(std::min<std::size_t>(content.size(), INT_MAX)), XML_TRUE);
}

// ---- properties: a line scan, as the reader reads its lines --------------------------------

namespace {

bool isSeparatorSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\f';
}

} // namespace

void SourceMap::buildProperties(std::string_view text)
{
    add("", 0);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::size_t start = pos;
        while (start < end && (isSeparatorSpace(text[start])))
            ++start;
        const std::string_view line = text.substr(start, end - start);
        // The next line: a line ending in an odd number of backslashes goes on with it.
        const auto nextLine = [&](std::size_t from) {
            // Takes "\r", "\n" or "\r\n" as one line break, and stays put at the end of the text.
            std::size_t next = from;
            if (next < text.size() && text[next] == '\r')
                ++next;
            if (next < text.size() && text[next] == '\n')
                ++next;
            return next;
        };
        std::size_t after = nextLine(end);
        // Backslashes pair up as escaped ones, so only an odd one left over continues the line:
        // three are one escaped backslash and a continuation.
        const auto oddBackslashes = [](std::string_view l) {
            std::size_t count = 0;
            while (count < l.size() && l[l.size() - 1 - count] == '\\')
                ++count;
            return count % 2 == 1;
        };
        std::string_view last = line;
        // Passes over the continuation lines, which would otherwise be taken for entries of their
        // own.
        while (oddBackslashes(last) && after < text.size()) {
            std::size_t lineEnd = text.find_first_of("\r\n", after);
            if (lineEnd == std::string_view::npos)
                lineEnd = text.size();
            last = text.substr(after, lineEnd - after);
            after = nextLine(lineEnd);
        }
        // Must come before the `continue` statements below, or a comment or blank line would be
        // scanned forever.
        pos = after;
        if (line.empty() || line.front() == '#' || line.front() == '!')
            continue;
        std::string key;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            // An escaped separator belongs to the key and does not end it: `a\=b=1` has the key
            // "a=b".
            if (c == '\\' && i + 1 < line.size()) {
                key += line[++i];
                continue;
            }
            if (c == '=' || c == ':' || isSeparatorSpace(c))
                break;
            key += c;
        }
        if (key.empty())
            continue;
        // Every prefix of the key's parts, and the rest of the key as one dotted name after
        // each (where the reader meets a value or nests too deep).
        std::vector<std::string_view> parts;
        // The parts are views into `key`, which must not change from here on. Two dots in a row
        // give an empty part.
        for (std::size_t from = 0;;) {
            const std::size_t dot = key.find('.', from);
            parts.push_back(std::string_view(key).substr(from, dot == std::string::npos ? key.npos : dot - from));
            if (dot == std::string::npos)
                break;
            from = dot + 1;
        }
        std::string pointer;
        // The key "a.b.c" files "/a.b.c" and "/a", then "/a/b.c" and "/a/b", then "/a/b/c", all at
        // the start of its line. A later "a.d" leaves "/a" where it first stood.
        for (std::size_t i = 0; i < parts.size() && i < kMaxNestingDepth; ++i) {
            std::string rest;
            for (std::size_t j = i; j < parts.size(); ++j) {
                if (j > i)
                    rest += '.';
                rest += parts[j];
            }
            add(pointer + "/" + escapePointerToken(rest), start);
            pointer += '/';
            pointer += escapePointerToken(parts[i]);
            add(pointer, start);
        }
    }
}

SourceMap SourceMap::build(std::string_view text, Format format)
{
    SourceMap map;
    switch (format) {
    case Format::json:
        break;
    case Format::yaml:
        map.buildYaml(text);
        break;
    case Format::toml:
        map.buildToml(text);
        break;
    case Format::xml:
        map.buildXml(text);
        break;
    case Format::properties:
        map.buildProperties(text);
        break;
    }
    return map;
}

std::size_t SourceMap::offsetOf(std::string_view pointer) const
{
    // Tries "/a/b", then "/a", then "". `pointer` must be empty or start with '/', since each
    // round cuts at the last slash.
    while (true) {
        if (const auto found = m_offsets.find(std::string(pointer)); found != m_offsets.end())
            return found->second;
        if (pointer.empty())
            return 0;
        pointer = pointer.substr(0, pointer.rfind('/'));
    }
}

} // namespace quorvel::formats
