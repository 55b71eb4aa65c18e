#include "find/text_search.h"

#include <QRegularExpression>
#include <algorithm>

std::vector<qsizetype> findAll(const QString &text, const QString &needle, Qt::CaseSensitivity cs)
{
    std::vector<qsizetype> starts;
    if (needle.isEmpty())
        return starts;
    for (qsizetype at = text.indexOf(needle, 0, cs); at >= 0; at = text.indexOf(needle, at + needle.size(), cs))
        starts.push_back(at);
    return starts;
}

FoundMatches findMatches(const QString &text, const QString &needle, const FindOptions &options)
{
    FoundMatches found;
    if (needle.isEmpty())
        return found;
    if (!options.wholeWord && !options.regex) {
        found.starts = findAll(text, needle, options.cs);
        found.longest = needle.size();
        return found;
    }
    QString pattern = options.regex ? needle : QRegularExpression::escape(needle);
    if (options.wholeWord)
        pattern = QStringLiteral("(?<![\\w])(?:%1)(?![\\w])").arg(pattern);
    QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption;
    if (options.cs == Qt::CaseInsensitive)
        flags |= QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression expression(pattern, flags);
    if (!expression.isValid()) {
        found.error = QStringLiteral("Invalid pattern: %1").arg(expression.errorString());
        return found;
    }
    for (QRegularExpressionMatchIterator it = expression.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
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
    return found == starts.end() ? 0 : int(found - starts.begin());
}

int matchBefore(const std::vector<qsizetype> &starts, qsizetype offset)
{
    if (starts.empty())
        return -1;
    const auto found = std::lower_bound(starts.begin(), starts.end(), offset);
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
    QString result;
    result.reserve(text.size() + qsizetype(starts.size()) * std::max<qsizetype>(replacement.size() - length, 0));
    qsizetype copied = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        result.append(QStringView(text).mid(copied, starts[i] - copied));
        result.append(replacement);
        copied = starts[i] + (lengths.empty() ? length : lengths[i]);
    }
    result.append(QStringView(text).mid(copied));
    return result;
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
