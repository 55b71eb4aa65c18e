#include "editor/fixed_text_places.h"

#include <algorithm>

#include "core/json/json_tokenizer.h"

namespace {

constexpr std::size_t kNone = std::size_t(-1);
// How far ahead the two texts are searched for agreeing tokens after a change: repairs change
// a token or two at a time, and a small window keeps a text with many repairs fast.
constexpr std::size_t kLookAhead = 16;
// A gap longer than this (the texts lost step) selects only its first token.
constexpr std::size_t kLongestGap = 8;

struct Token {
    std::size_t begin;
    std::size_t end;
    std::string_view text;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The tokens apart from white space. The tokenizer gives every character that is no JSON its
// own token (of the white-space kind); a run of them is one word here (None, 'x', k).
std::vector<Token> significantTokens(std::string_view text)
{
    std::vector<Token> tokens;
    std::size_t at = 0;
    bool lastIsWord = false;
    for (const quorvel::JsonToken &token : quorvel::tokenizePrettyJson(text)) {
        const std::size_t end = at + token.text.size();
        const bool other = token.type == quorvel::JsonTokenType::whitespace;
        if (other && isBlank(token.text.front())) {
            lastIsWord = false;
        } else if (other && lastIsWord && tokens.back().end == at) {
            tokens.back().end = end;
            tokens.back().text = text.substr(tokens.back().begin, end - tokens.back().begin);
        } else {
            tokens.push_back({at, end, token.text});
            lastIsWord = other;
        }
        at = end;
    }
    return tokens;
}

// For each token of `a`, the token of `b` it lines up with, or kNone.
std::vector<std::size_t> lineUp(const std::vector<Token> &a, const std::vector<Token> &b)
{
    std::vector<std::size_t> match(a.size(), kNone);
    const auto same = [&](std::size_t i, std::size_t j) { return a[i].text == b[j].text; };
    // Two agreeing tokens in a row (or one at either end) are where the texts are in step again.
    const auto inStep = [&](std::size_t i, std::size_t j) {
        return same(i, j) && (i + 1 >= a.size() || j + 1 >= b.size() || same(i + 1, j + 1));
    };
    std::size_t i = 0;
    std::size_t j = 0;
    // Searches in a row that found nothing: texts out of step for long (an unescaped document)
    // are searched only now and then, so lining them up stays linear.
    std::size_t misses = 0;
    while (i < a.size() && j < b.size()) {
        if (same(i, j)) {
            match[i++] = j++;
            misses = 0;
            continue;
        }
        // One token written anew ('x' as "x", k as "k", None as null) when the next agree.
        if (i + 1 < a.size() && j + 1 < b.size() && same(i + 1, j + 1)) {
            ++i;
            ++j;
            continue;
        }
        bool found = false;
        const bool search = misses < kLookAhead || misses % kLookAhead == 0;
        for (std::size_t distance = 1; search && distance <= 2 * kLookAhead && !found; ++distance) {
            for (std::size_t skipA = 0; skipA <= distance; ++skipA) {
                const std::size_t skipB = distance - skipA;
                if (i + skipA < a.size() && j + skipB < b.size() && inStep(i + skipA, j + skipB)) {
                    i += skipA;
                    j += skipB;
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            ++misses;
            ++i;
            ++j;
        }
    }
    return match;
}

} // namespace

std::vector<FixedTextRange> placesInFixedText(std::string_view given, std::string_view fixed,
                                              const std::vector<std::size_t> &offsets)
{
    const std::vector<Token> a = significantTokens(given);
    const std::vector<Token> b = significantTokens(fixed);
    const std::vector<std::size_t> match = lineUp(a, b);
    // The nearest lined-up token at or before / at or after each token of `a`.
    std::vector<std::size_t> before(a.size() + 1, kNone);
    std::vector<std::size_t> after(a.size() + 1, kNone);
    for (std::size_t i = 0; i < a.size(); ++i)
        before[i + 1] = match[i] != kNone ? i : before[i];
    for (std::size_t i = a.size(); i-- > 0;)
        after[i] = match[i] != kNone ? i : after[i + 1];

    const auto tokenRange = [&](std::size_t j) { return FixedTextRange{b[j].begin, b[j].end}; };
    std::vector<FixedTextRange> ranges;
    ranges.reserve(offsets.size());
    for (const std::size_t offset : offsets) {
        if (b.empty()) {
            ranges.push_back({});
            continue;
        }
        // The token the place is in, or the first after it.
        const std::size_t at = std::size_t(
            std::upper_bound(a.begin(), a.end(), offset, [](std::size_t o, const Token &t) { return o < t.end; }) -
            a.begin());
        if (at < a.size() && match[at] != kNone) {
            ranges.push_back(tokenRange(match[at]));
            continue;
        }
        // What `b` holds between the lined-up tokens around the place replaced it.
        const std::size_t previous = before[at];
        const std::size_t next = at < a.size() ? after[at] : kNone;
        const std::size_t gapBegin = previous == kNone ? 0 : match[previous] + 1;
        const std::size_t gapEnd = next == kNone ? b.size() : match[next];
        if (gapBegin < gapEnd) {
            const std::size_t last = gapEnd - gapBegin > kLongestGap ? gapBegin : gapEnd - 1;
            ranges.push_back({b[gapBegin].begin, b[last].end});
        } else {
            // Something was removed: what stands there now.
            ranges.push_back(tokenRange(std::min(gapEnd, b.size() - 1)));
        }
    }
    return ranges;
}
