/*
 * Compiles a UTF-8 I-Regexp pattern into a program of charSet, split, jump and match instructions.
 * compileIRegexp decodes the pattern to code points, Parser turns them into nodes and character
 * sets by recursive descent, and Compiler flattens the nodes into code whose jump targets are
 * instruction indexes. The charSet instructions index Parser's sets, so code and sets move
 * together into the result. Parser gives up by throwing Invalid and Compiler by throwing TooLarge;
 * compileIRegexp catches both and returns an empty result.
 */
#include "core/query/i_regexp.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/limits.h"
#include "core/text/utf8.h"

namespace quorvel::query {

namespace {

// Reserved for "no upper bound"; readCount stops one below it, so a written count cannot be
// mistaken for it.
constexpr std::uint32_t kUnbounded = std::numeric_limits<std::uint32_t>::max();

// utf8proc numbers its categories from 0 to 29, so each gets a bit of its own in 32. Even Cn,
// number 0, gives 1, which leaves mask 0 free to mean an unknown name.
std::uint32_t bit(utf8proc_category_t category)
{
    return std::uint32_t{1} << category;
}

// The categories of a \p{...} name, or 0 when it names none.
std::uint32_t categoryMask(std::u32string_view name)
{
    const std::uint32_t letters = bit(UTF8PROC_CATEGORY_LU) | bit(UTF8PROC_CATEGORY_LL) | bit(UTF8PROC_CATEGORY_LT) |
                                  bit(UTF8PROC_CATEGORY_LM) | bit(UTF8PROC_CATEGORY_LO);
    const std::uint32_t marks = bit(UTF8PROC_CATEGORY_MN) | bit(UTF8PROC_CATEGORY_MC) | bit(UTF8PROC_CATEGORY_ME);
    const std::uint32_t numbers = bit(UTF8PROC_CATEGORY_ND) | bit(UTF8PROC_CATEGORY_NL) | bit(UTF8PROC_CATEGORY_NO);
    const std::uint32_t punctuation = bit(UTF8PROC_CATEGORY_PC) | bit(UTF8PROC_CATEGORY_PD) |
                                      bit(UTF8PROC_CATEGORY_PS) | bit(UTF8PROC_CATEGORY_PE) |
                                      bit(UTF8PROC_CATEGORY_PI) | bit(UTF8PROC_CATEGORY_PF) | bit(UTF8PROC_CATEGORY_PO);
    const std::uint32_t separators = bit(UTF8PROC_CATEGORY_ZS) | bit(UTF8PROC_CATEGORY_ZL) | bit(UTF8PROC_CATEGORY_ZP);
    const std::uint32_t symbols =
        bit(UTF8PROC_CATEGORY_SM) | bit(UTF8PROC_CATEGORY_SC) | bit(UTF8PROC_CATEGORY_SK) | bit(UTF8PROC_CATEGORY_SO);
    const std::uint32_t others = bit(UTF8PROC_CATEGORY_CC) | bit(UTF8PROC_CATEGORY_CF) | bit(UTF8PROC_CATEGORY_CN) |
                                 bit(UTF8PROC_CATEGORY_CO) | bit(UTF8PROC_CATEGORY_CS);
    struct Entry {
        std::u32string_view name;
        std::uint32_t mask;
    };
    static const Entry table[] = {
        {U"L", letters},
        {U"Lu", bit(UTF8PROC_CATEGORY_LU)},
        {U"Ll", bit(UTF8PROC_CATEGORY_LL)},
        {U"Lt", bit(UTF8PROC_CATEGORY_LT)},
        {U"Lm", bit(UTF8PROC_CATEGORY_LM)},
        {U"Lo", bit(UTF8PROC_CATEGORY_LO)},
        {U"M", marks},
        {U"Mn", bit(UTF8PROC_CATEGORY_MN)},
        {U"Mc", bit(UTF8PROC_CATEGORY_MC)},
        {U"Me", bit(UTF8PROC_CATEGORY_ME)},
        {U"N", numbers},
        {U"Nd", bit(UTF8PROC_CATEGORY_ND)},
        {U"Nl", bit(UTF8PROC_CATEGORY_NL)},
        {U"No", bit(UTF8PROC_CATEGORY_NO)},
        {U"P", punctuation},
        {U"Pc", bit(UTF8PROC_CATEGORY_PC)},
        {U"Pd", bit(UTF8PROC_CATEGORY_PD)},
        {U"Ps", bit(UTF8PROC_CATEGORY_PS)},
        {U"Pe", bit(UTF8PROC_CATEGORY_PE)},
        {U"Pi", bit(UTF8PROC_CATEGORY_PI)},
        {U"Pf", bit(UTF8PROC_CATEGORY_PF)},
        {U"Po", bit(UTF8PROC_CATEGORY_PO)},
        {U"Z", separators},
        {U"Zs", bit(UTF8PROC_CATEGORY_ZS)},
        {U"Zl", bit(UTF8PROC_CATEGORY_ZL)},
        {U"Zp", bit(UTF8PROC_CATEGORY_ZP)},
        {U"S", symbols},
        {U"Sm", bit(UTF8PROC_CATEGORY_SM)},
        {U"Sc", bit(UTF8PROC_CATEGORY_SC)},
        {U"Sk", bit(UTF8PROC_CATEGORY_SK)},
        {U"So", bit(UTF8PROC_CATEGORY_SO)},
        {U"C", others},
        {U"Cc", bit(UTF8PROC_CATEGORY_CC)},
        {U"Cf", bit(UTF8PROC_CATEGORY_CF)},
        {U"Cn", bit(UTF8PROC_CATEGORY_CN)},
        {U"Co", bit(UTF8PROC_CATEGORY_CO)},
    };
    for (const Entry &entry : table) {
        if (entry.name == name)
            return entry.mask;
    }
    return 0;
}

// The parsed pattern, in an arena so that nothing recurses on destruction.
struct Node {
    enum class Kind { set, concat, alternation, repeat };
    Kind kind = Kind::concat;
    // Indexes into Parser::nodes: indexes stay good when the vector grows, pointers would not. A
    // concat without children matches the empty string.
    std::vector<std::uint32_t> children;
    std::uint32_t set = 0;
    std::uint32_t min = 0;
    std::uint32_t max = 0; // kUnbounded for no upper bound
};

// Thrown on a syntax error from any depth of the descent, so the parse functions need no error
// result.
struct Invalid {};

// m_pos is the only cursor: each parse function starts at the first character of its construct and
// leaves m_pos just past the last. nodes and sets are filled on the way and are complete only once
// parse() has returned.
class Parser {
public:
    explicit Parser(std::u32string pattern) : m_pattern(std::move(pattern)) {}

    // The root node; throws Invalid.
    std::uint32_t parse()
    {
        const std::uint32_t root = parseAlternation(0);
        // Parsing at the top stops early only at an unmatched ")", as in "a)".
        if (m_pos != m_pattern.size())
            throw Invalid{};
        return root;
    }

    std::vector<Node> nodes;
    std::vector<CharSet> sets;

private:
    char32_t peek(std::size_t ahead = 0) const
    {
        // Past the end this gives a value no code point has, so comparisons with a character fail
        // without a separate end check.
        return m_pos + ahead < m_pattern.size() ? m_pattern[m_pos + ahead] : char32_t{0xFFFFFFFF};
    }
    bool atEnd() const
    {
        return m_pos >= m_pattern.size();
    }

    std::uint32_t add(Node node)
    {
        nodes.push_back(std::move(node));
        return static_cast<std::uint32_t>(nodes.size() - 1);
    }
    std::uint32_t addSet(CharSet set)
    {
        // The set must be complete by now: prepare() works out its ASCII answers from the ranges,
        // categories and negation as they stand.
        set.prepare();
        sets.push_back(std::move(set));
        return add(Node{Node::Kind::set, {}, static_cast<std::uint32_t>(sets.size() - 1), 0, 0});
    }

    std::uint32_t parseAlternation(std::size_t depth)
    {
        // Each open parenthesis adds one to depth, so 200 nested groups pass and the 201st is
        // invalid. This bounds the recursion here and in Compiler::emit.
        if (depth > kMaxQueryNestingDepth)
            throw Invalid{};
        Node alternation{Node::Kind::alternation, {}, 0, 0, 0};
        alternation.children.push_back(parseBranch(depth));
        while (peek() == U'|') {
            ++m_pos;
            alternation.children.push_back(parseBranch(depth));
        }
        if (alternation.children.size() == 1)
            return alternation.children.front();
        return add(std::move(alternation));
    }

    // Stops before "|", ")" or the end without consuming it, and may read nothing: in "a|" the
    // second branch is an empty concat.
    std::uint32_t parseBranch(std::size_t depth)
    {
        Node concat{Node::Kind::concat, {}, 0, 0, 0};
        while (!atEnd() && peek() != U'|' && peek() != U')')
            concat.children.push_back(parsePiece(depth));
        return add(std::move(concat));
    }

    // At most one quantifier follows an atom; in "a**" the second star reaches parseAtom, which
    // rejects it.
    std::uint32_t parsePiece(std::size_t depth)
    {
        const std::uint32_t atom = parseAtom(depth);
        std::uint32_t min = 1;
        std::uint32_t max = 1;
        switch (peek()) {
        case U'*':
            min = 0, max = kUnbounded;
            break;
        case U'+':
            min = 1, max = kUnbounded;
            break;
        case U'?':
            min = 0, max = 1;
            break;
        case U'{':
            ++m_pos;
            // "{3}" gives 3 and 3, "{2,5}" gives 2 and 5, and "{2,}" has no upper bound. "{,5}"
            // fails in readCount for want of a digit, and "{5,2}" fails the check below.
            min = max = readCount();
            if (peek() == U',') {
                ++m_pos;
                max = peek() == U'}' ? kUnbounded : readCount();
            }
            if (peek() != U'}' || max < min)
                throw Invalid{};
            break;
        default:
            return atom;
        }
        ++m_pos;
        return add(Node{Node::Kind::repeat, {atom}, 0, min, max});
    }

    // Digits of a counted repetition, saturated below kUnbounded: any count too large to spell
    // out makes the program too large anyway.
    std::uint32_t readCount()
    {
        if (!(peek() >= U'0' && peek() <= U'9'))
            throw Invalid{};
        std::uint64_t value = 0;
        while (peek() >= U'0' && peek() <= U'9') {
            value = std::min<std::uint64_t>(value * 10 + (peek() - U'0'), kUnbounded - 1);
            ++m_pos;
        }
        return static_cast<std::uint32_t>(value);
    }

    std::uint32_t parseAtom(std::size_t depth)
    {
        const char32_t c = peek();
        switch (c) {
        case U'(': {
            ++m_pos;
            const std::uint32_t inner = parseAlternation(depth + 1);
            if (peek() != U')')
                throw Invalid{};
            ++m_pos;
            return inner;
        }
        case U'.': {
            ++m_pos;
            CharSet set;
            set.ranges = {{U'\n', U'\n'}, {U'\r', U'\r'}};
            set.negated = true;
            return addSet(std::move(set));
        }
        case U'[':
            return addSet(parseClassExpression());
        case U'\\': {
            CharSet set;
            // Tried first because it moves m_pos only for \p or \P, leaving any other escape for
            // the next call.
            if (!readCategoryEscape(set)) {
                const char32_t single = readSingleCharEscape();
                set.ranges = {{single, single}};
            }
            return addSet(std::move(set));
        }
        case U')':
        case U'*':
        case U'+':
        case U'?':
        case U']':
        case U'{':
        case U'|':
        case U'}':
            throw Invalid{};
        // "^", "$" and "-" land here too and stand for themselves: outside a class there are no
        // anchors.
        default:
            ++m_pos;
            CharSet set;
            set.ranges = {{c, c}};
            return addSet(std::move(set));
        }
    }

    // \p{..} or \P{..} at m_pos, added to `set`; false (nothing read) for another escape.
    bool readCategoryEscape(CharSet &set)
    {
        if (peek() != U'\\' || (peek(1) != U'p' && peek(1) != U'P'))
            return false;
        const bool complemented = peek(1) == U'P';
        m_pos += 2;
        if (peek() != U'{')
            throw Invalid{};
        const std::size_t nameStart = ++m_pos;
        while (!atEnd() && peek() != U'}')
            ++m_pos;
        if (atEnd())
            throw Invalid{};
        const std::uint32_t mask = categoryMask(std::u32string_view(m_pattern).substr(nameStart, m_pos - nameStart));
        if (mask == 0)
            throw Invalid{};
        ++m_pos;
        set.categories.emplace_back(mask, complemented);
        return true;
    }

    // A single-character escape at m_pos (the backslash included).
    char32_t readSingleCharEscape()
    {
        const char32_t e = peek(1);
        m_pos += 2;
        switch (e) {
        case U'n':
            return U'\n';
        case U'r':
            return U'\r';
        case U't':
            return U'\t';
        case U'(':
        case U')':
        case U'*':
        case U'+':
        case U'-':
        case U'.':
        case U'?':
        case U'[':
        case U'\\':
        case U']':
        case U'^':
        case U'{':
        case U'|':
        case U'}':
            return e;
        // Shorthands such as \d and \w end up here, as does a backslash at the end of the pattern,
        // where peek(1) gives the past-the-end value.
        default:
            throw Invalid{};
        }
    }

    // A character of a class expression: anything but "-", "[", "\" and "]" as it is, or a
    // single-character escape.
    char32_t readClassChar()
    {
        const char32_t c = peek();
        if (c == U'\\')
            return readSingleCharEscape();
        if (atEnd() || c == U'-' || c == U'[' || c == U']')
            throw Invalid{};
        ++m_pos;
        return c;
    }

    // `first` marks the spot right after "[" or "[^", where a dash is literal and "]" does not
    // close the class. So "[]" is invalid, "[-a]" and "[a-]" hold a dash and an a, and "[a-c-e]"
    // is invalid because its second dash is neither first nor last. An unclosed class ends in
    // readClassChar, which throws at the end of the pattern.
    CharSet parseClassExpression()
    {
        ++m_pos; // [
        CharSet set;
        if (peek() == U'^') {
            set.negated = true;
            ++m_pos;
        }
        bool first = true;
        for (;;) {
            if (peek() == U'-' && (first || peek(1) == U']')) {
                // A dash first or last stands for itself.
                ++m_pos;
                set.ranges.emplace_back(U'-', U'-');
                if (!first || peek() == U']')
                    break;
                first = false;
                continue;
            }
            if (peek() == U']' && !first)
                break;
            first = false;
            if (readCategoryEscape(set))
                continue;
            const char32_t low = readClassChar();
            char32_t high = low;
            // A dash before "]" is left for the next round, where it is a literal. Both ends are
            // compared as code points, so "[z-a]" is invalid and "[a-a]" is not.
            if (peek() == U'-' && peek(1) != U']') {
                ++m_pos;
                high = readClassChar();
                if (high < low)
                    throw Invalid{};
            }
            set.ranges.emplace_back(low, high);
        }
        if (peek() != U']')
            throw Invalid{};
        ++m_pos;
        return set;
    }

    std::u32string m_pattern;
    std::size_t m_pos = 0;
};

struct TooLarge {};

// Writes each node's instructions so that they run on into whatever is emitted next. Forward
// targets are unknown when a split or jump is pushed, so they are set later through its index, as
// code may reallocate.
class Compiler {
public:
    explicit Compiler(const std::vector<Node> &nodes) : m_nodes(nodes) {}

    std::vector<RegexInstruction> code;

    void emit(std::uint32_t nodeId, std::size_t depth)
    {
        const Node &node = m_nodes[nodeId];
        switch (node.kind) {
        case Node::Kind::set:
            push({RegexInstruction::Op::charSet, node.set, 0});
            return;
        case Node::Kind::concat:
            for (const std::uint32_t child : node.children)
                emit(child, depth + 1);
            return;
        // "a|b" becomes 0: split 1,3; 1: a; 2: jump 4; 3: b. Each branch but the last ends in a
        // jump past the whole alternation, and those jumps are set once the last branch is out.
        case Node::Kind::alternation: {
            std::vector<std::size_t> jumps;
            for (std::size_t i = 0; i + 1 < node.children.size(); ++i) {
                const std::size_t split = push({RegexInstruction::Op::split, 0, 0});
                code[split].x = here();
                emit(node.children[i], depth + 1);
                jumps.push_back(push({RegexInstruction::Op::jump, 0, 0}));
                code[split].y = here();
            }
            emit(node.children.back(), depth + 1);
            for (const std::size_t jump : jumps)
                code[jump].x = here();
            return;
        }
        case Node::Kind::repeat:
            emitRepeat(node, depth);
            return;
        }
    }

private:
    void emitRepeat(const Node &node, std::size_t depth)
    {
        const std::uint32_t child = node.children.front();
        // Copies are compiled afresh each time, so nested counts multiply: (a{100}){100} takes
        // 10000 instructions and fits, while (a{200}){200} would take 40000 and is too large.
        for (std::uint32_t i = 0; i < node.min; ++i) {
            const std::size_t before = code.size();
            emit(child, depth + 1);
            if (code.size() == before)
                break; // an empty group repeated is still empty: no need to spin through the count
        }
        // "a+" becomes 0: a; 1: split 2,4; 2: a; 3: jump 1. The jump goes back to the split, which
        // chooses between another round and leaving.
        if (node.max == kUnbounded) {
            const std::size_t split = push({RegexInstruction::Op::split, 0, 0});
            code[split].x = here();
            emit(child, depth + 1);
            push({RegexInstruction::Op::jump, static_cast<std::uint32_t>(split), 0});
            code[split].y = here();
            return;
        }
        // Each optional copy may be skipped to the end: e{1,3} is e(e(e)?)?.
        std::vector<std::size_t> splits;
        for (std::uint32_t i = node.min; i < node.max; ++i) {
            splits.push_back(push({RegexInstruction::Op::split, 0, 0}));
            code[splits.back()].x = here();
            emit(child, depth + 1);
        }
        for (const std::size_t split : splits)
            code[split].y = here();
    }

    std::uint32_t here() const
    {
        return static_cast<std::uint32_t>(code.size());
    }

    std::size_t push(RegexInstruction instruction)
    {
        // Checked before growing, so a huge count stops here after at most kMaxRegexProgramSize
        // instructions.
        if (code.size() >= kMaxRegexProgramSize)
            throw TooLarge{};
        code.push_back(instruction);
        return code.size() - 1;
    }

    const std::vector<Node> &m_nodes;
};

} // namespace

// Has to run again if ranges, categories or negated change, or the table goes stale. Negation is
// already applied in it.
void CharSet::prepare()
{
    for (char32_t c = 0; c < 128; ++c)
        ascii[c] = containsSlow(c);
}

bool CharSet::containsSlow(char32_t c) const
{
    bool found = std::ranges::any_of(ranges, [c](const auto &range) { return c >= range.first && c <= range.second; });
    if (!found && !categories.empty()) {
        const std::uint32_t category = bit(utf8proc_category(static_cast<utf8proc_int32_t>(c)));
        // An entry holds when the mask test differs from its complement flag: for \P{Lu}, "a" is
        // outside the mask, so false != true gives a match.
        found = std::ranges::any_of(
            categories, [category](const auto &entry) { return ((entry.first & category) != 0) != entry.second; });
    }
    // Negation comes last and covers ranges and categories together: [^a-c] finds b and rejects
    // it, misses z and accepts it.
    return found != negated;
}

std::optional<RegexProgram> compileIRegexp(std::string_view pattern)
{
    std::u32string codePoints;
    const auto *p = reinterpret_cast<const unsigned char *>(pattern.data());
    const auto *end = p + pattern.size();
    while (p < end) {
        char32_t c = 0;
        const std::size_t length = utf8::decode(p, end, c);
        // A length of 0 is taken as undecodable input; carrying on would also leave p where it is
        // and never end.
        if (length == 0)
            return std::nullopt;
        codePoints += c;
        p += length;
    }
    try {
        Parser parser(std::move(codePoints));
        const std::uint32_t root = parser.parse();
        Compiler compiler(parser.nodes);
        compiler.emit(root, 0);
        // Goes last because code that finishes the pattern runs on, or jumps, to the index just
        // past the emitted instructions. An empty pattern compiles to this alone.
        compiler.code.push_back({RegexInstruction::Op::match, 0, 0});
        return RegexProgram{std::move(compiler.code), std::move(parser.sets)};
    } catch (const Invalid &) {
        return std::nullopt;
    } catch (const TooLarge &) {
        return std::nullopt;
    }
}

} // namespace quorvel::query
