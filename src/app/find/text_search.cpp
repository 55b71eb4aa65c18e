/*
 * Searches a text and builds its replacement, with matches passed around as sorted start offsets.
 * findMatches() takes a plain indexOf() path for simple needles and a QRegularExpression for whole
 * words or patterns. Its starts feed matchAtOrAfter() and matchBefore() for stepping, and
 * replacementsFor() and then replaceMatches() for replacing. Those two need the same text the
 * offsets were found in, and replacementsFor() needs the same needle and options too, because it
 * runs the expression again. Nothing is kept between calls.
 */
#include "find/text_search.h"

#include <QRegularExpression>
#include <algorithm>

std::vector<qsizetype> findAll(const QString &text, const QString &needle, Qt::CaseSensitivity cs)
{
    std::vector<qsizetype> starts;
    // An empty needle is found at every offset and would not move the loop forward, so it would
    // never end.
    if (needle.isEmpty())
        return starts;
    // Going on after the whole match keeps the matches apart: "aa" in "aaaa" gives 0 and 2, not 0,
    // 1 and 2.
    for (qsizetype at = text.indexOf(needle, 0, cs); at >= 0; at = text.indexOf(needle, at + needle.size(), cs))
        starts.push_back(at);
    return starts;
}

namespace {

// The expression a search with whole words or a regular expression runs.
QRegularExpression searchExpression(const QString &needle, const FindOptions &options)
{
    QString pattern = options.regex ? needle : QRegularExpression::escape(needle);
    // The group keeps alternatives together: without it, "cat|dog" would check the left side of
    // "cat" only and the right side of "dog" only. Lookarounds serve instead of \b because a
    // needle may begin or end with a character that is no word character, such as "+x".
    if (options.wholeWord)
        pattern = QStringLiteral("(?<![\\w])(?:%1)(?![\\w])").arg(pattern);
    // Makes \w and \d, and so the whole-word test, cover letters and digits beyond ASCII.
    QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption;
    if (options.cs == Qt::CaseInsensitive)
        flags |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, flags);
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// `replacement` with the references to what `match` captured filled in.
QString expandReferences(const QString &replacement, const QRegularExpressionMatch &match)
{
    const int groups = match.lastCapturedIndex();
    QString out;
    out.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement.at(i);
        // A dollar sign at the very end has nothing after it to name and is copied like other
        // text.
        if (c != QLatin1Char('$') || i + 1 == replacement.size()) {
            out += c;
            continue;
        }
        const QChar next = replacement.at(i + 1);
        if (next == QLatin1Char('$')) {
            out += QLatin1Char('$');
            ++i;
        } else if (next == QLatin1Char('&')) {
            out += match.captured(0);
            ++i;
        } else if (isDigit(next)) {
            // Two digits when they name a group, else one (as ECMAScript reads "$10" with nine groups).
            int group = next.unicode() - '0';
            // With nine groups captured, "$10" makes two = 10, which is over 9, so group stays 1
            // and used stays 1; the "0" is then copied as text. With ten, both digits are used.
            qsizetype used = 1;
            if (i + 2 < replacement.size() && isDigit(replacement.at(i + 2))) {
                const int two = group * 10 + (replacement.at(i + 2).unicode() - '0');
                if (two <= groups) {
                    group = two;
                    used = 2;
                }
            }
            // Only the "$" is written here; the digits after it follow as ordinary characters in
            // the next rounds.
            if (group > groups) {
                out += c;
                continue;
            }
            out += match.captured(group);
            i += used;
        } else if (next == QLatin1Char('<')) {
            // For "$<ab>" at i = 0, close is 4 and the name is mid(2, 2) = "ab". A missing ">", an
            // empty name or one the pattern does not define leaves the "$" as text.
            const qsizetype close = replacement.indexOf(QLatin1Char('>'), i + 2);
            const QString name = close < 0 ? QString() : replacement.mid(i + 2, close - i - 2);
            if (name.isEmpty() || !match.regularExpression().namedCaptureGroups().contains(name)) {
                out += c;
                continue;
            }
            out += match.captured(name);
            // Stops on the ">", which the loop's own ++i then steps over.
            i = close;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

FoundMatches findMatches(const QString &text, const QString &needle, const FindOptions &options)
{
    FoundMatches found;
    if (needle.isEmpty())
        return found;
    if (!options.wholeWord && !options.regex) {
        // lengths stays empty here, which tells users of the result that each match is `longest`
        // units long.
        found.starts = findAll(text, needle, options.cs);
        found.longest = needle.size();
        return found;
    }
    const QRegularExpression expression = searchExpression(needle, options);
    if (!expression.isValid()) {
        found.error = QStringLiteral("Invalid pattern: %1").arg(expression.errorString());
        return found;
    }
    for (QRegularExpressionMatchIterator it = expression.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Patterns such as "x*" match between characters too; there is nothing to mark or select
        // there.
        if (match.capturedLength() == 0)
            continue;
        found.starts.push_back(match.capturedStart());
        found.lengths.push_back(match.capturedLength());
        found.longest = std::max(found.longest, match.capturedLength());
    }
    return found;
}

int matchAtOrAfter(const std::vector<qsizetype> &starts, qsizetype offset)
{
    if (starts.empty())
        return -1;
    const auto found = std::lower_bound(starts.begin(), starts.end(), offset);
    // lower_bound needs the starts ascending. For {3, 10, 20}, offset 10 gives index 1, and offset
    // 21 finds none and wraps to 0.
    return found == starts.end() ? 0 : int(found - starts.begin());
}

int matchBefore(const std::vector<qsizetype> &starts, qsizetype offset)
{
    if (starts.empty())
        return -1;
    const auto found = std::lower_bound(starts.begin(), starts.end(), offset);
    // For {3, 10, 20}, offset 10 gives index 0, since a match starting exactly there does not
    // count; offset 3 wraps to index 2.
    return found == starts.begin() ? int(starts.size()) - 1 : int(found - starts.begin()) - 1;
}

QString matchCountText(int current, int total)
{
    if (total == 0)
        return QStringLiteral("No results");
    return QStringLiteral("%1 of %2").arg(current + 1).arg(total);
}

QString replaceMatches(const QString &text, const std::vector<qsizetype> &starts, qsizetype length,
                       const QString &replacement, const std::vector<qsizetype> &lengths)
{
    return replaceMatches(text, starts, length, std::vector<QString>{replacement}, lengths);
}

QString replaceMatches(const QString &text, const std::vector<qsizetype> &starts, qsizetype length,
                       const std::vector<QString> &replacements, const std::vector<qsizetype> &lengths)
{
    QString result;
    // Only a size estimate, taken from the first text. `replacements` must hold at least one text,
    // as front() is read even without matches.
    result.reserve(text.size() +
                   qsizetype(starts.size()) * std::max<qsizetype>(replacements.front().size() - length, 0));
    qsizetype copied = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // Copies the untouched text since the last match, so starts must ascend without overlap.
        // "a-b-c" with starts {1, 3}, length 1 and "+" becomes "a", "+", "b", "+", and the tail
        // "c" is added after the loop.
        result.append(QStringView(text).mid(copied, starts[i] - copied));
        result.append(replacements.size() == 1 ? replacements.front() : replacements[i]);
        copied = starts[i] + (lengths.empty() ? length : lengths[i]);
    }
    result.append(QStringView(text).mid(copied));
    return result;
}

std::vector<QString> replacementsFor(const QString &text, const std::vector<qsizetype> &starts,
                                     const QString &needle, const FindOptions &options, const QString &replacement)
{
    // Without a "$" there is nothing to fill in, so one text serves all matches and the expression
    // need not run again.
    if (!options.regex || !replacement.contains(QLatin1Char('$')))
        return {replacement};
    const QRegularExpression expression = searchExpression(needle, options);
    std::vector<QString> out;
    out.reserve(starts.size());
    for (const qsizetype start : starts) {
        // Matches at `start` within the whole text rather than on a cut-out piece, so that
        // lookbehinds and the whole-word test see the characters before it. Anchoring keeps it
        // from sliding on to a later match.
        const QRegularExpressionMatch match =
            expression.match(text, start, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        out.push_back(match.hasMatch() ? expandReferences(replacement, match) : replacement);
    }
    return out;
}

qsizetype offsetOfLineColumn(const QString &text, int line, int column)
{
    qsizetype start = 0;
    for (int i = 1; i < line; ++i) {
        const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'), start);
        if (lineFeed < 0)
            break;
        start = lineFeed + 1;
    }
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        end = text.size();
    qsizetype at = start;
    for (int i = 1; i < column && at < end; ++i)
        at += at + 1 < end && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
    return at;
}
