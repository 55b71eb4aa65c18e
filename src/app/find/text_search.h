#pragma once
// Finding a text in a document: plain functions, safe on any thread, so that the find bar can
// search a document of many megabytes on a worker thread. Offsets and lengths are UTF-16 code
// units of the document.

#include <QString>
#include <vector>

// The start of every occurrence of `needle` in `text`, ascending and not overlapping (a search
// goes on after the end of each match). Empty for an empty needle.
[[nodiscard]] std::vector<qsizetype> findAll(const QString &text, const QString &needle, Qt::CaseSensitivity cs);

// How the find bar matches: case, whole words only, the needle as a regular expression.
struct FindOptions {
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    bool wholeWord = false;
    bool regex = false;
};

// Every match of a search: starts ascending, not overlapping; each match's length, or none when
// every match is as long as the needle; the longest length; or why the pattern is refused.
struct FoundMatches {
    std::vector<qsizetype> starts;
    std::vector<qsizetype> lengths;
    qsizetype longest = 0;
    QString error;
};

// The matches of `needle` in `text` under `options`. A word is a run of letters, digits and
// "_"; a whole-word match has none of them right before or after it. A regular expression is
// Perl-like (QRegularExpression); matches of no characters are skipped, and a pattern that runs
// past the engine's limits ends the search with the matches found so far.
[[nodiscard]] FoundMatches findMatches(const QString &text, const QString &needle, const FindOptions &options);

// The index of the first match that starts at `offset` or later, wrapping round to the first
// match; -1 when there is none.
[[nodiscard]] int matchAtOrAfter(const std::vector<qsizetype> &starts, qsizetype offset);
// The index of the last match that starts before `offset`, wrapping round to the last match;
// -1 when there is none.
[[nodiscard]] int matchBefore(const std::vector<qsizetype> &starts, qsizetype offset);

// "3 of 17" for the third of 17 matches (`current` is 0-based), "No results" for none.
[[nodiscard]] QString matchCountText(int current, int total);

// `text` with each match of `length` units at `starts` replaced by `replacement`; with
// `lengths`, match i is lengths[i] units long instead.
[[nodiscard]] QString replaceMatches(const QString &text, const std::vector<qsizetype> &starts, qsizetype length,
                                     const QString &replacement, const std::vector<qsizetype> &lengths = {});
// The same with a text of its own for each match: `replacements` holds one text for every
// match, or a single one for all of them.
[[nodiscard]] QString replaceMatches(const QString &text, const std::vector<qsizetype> &starts, qsizetype length,
                                     const std::vector<QString> &replacements,
                                     const std::vector<qsizetype> &lengths = {});

// What replaces each match at `starts` of a search with `options`. For a regular expression,
// `replacement` may name what the match captured, as replacements in ECMAScript do: $1 to $99
// a group, $& (or $0) the whole match, $<name> a named group, $$ a dollar sign; a $ that names
// nothing stays as written. Otherwise it is `replacement` for every match (a single text).
[[nodiscard]] std::vector<QString> replacementsFor(const QString &text, const std::vector<qsizetype> &starts,
                                                   const QString &needle, const FindOptions &options,
                                                   const QString &replacement);

// The offset of a 1-based line and column of `text`; the column counts characters, one for a
// character outside the Basic Multilingual Plane. Both are kept inside the text: a line past
// the end goes to the last line, a column past the end of its line to the line's end.
[[nodiscard]] qsizetype offsetOfLineColumn(const QString &text, int line, int column);
