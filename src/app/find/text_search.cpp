#include "find/text_search.h"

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
                       const QString &replacement)
{
    QString result;
    result.reserve(text.size() + qsizetype(starts.size()) * (replacement.size() - length));
    qsizetype copied = 0;
    for (const qsizetype start : starts) {
        result.append(QStringView(text).mid(copied, start - copied));
        result.append(replacement);
        copied = start + length;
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
