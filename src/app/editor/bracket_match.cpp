/*
 * Finds the bracket at the caret, then walks from it towards its partner, counting nesting of that
 * one bracket kind only.
 */
#include "editor/bracket_match.h"

namespace {

// The partner of an opening bracket, or the reverse; null for anything else.
QChar partnerOf(QChar c)
{
    switch (c.unicode()) {
    case u'{':
        return u'}';
    case u'}':
        return u'{';
    case u'[':
        return u']';
    case u']':
        return u'[';
    case u'(':
        return u')';
    case u')':
        return u'(';
    default:
        return {};
    }
}

bool isOpening(QChar c)
{
    return c == u'{' || c == u'[' || c == u'(';
}

std::optional<qsizetype> partnerPosition(const QString &text, qsizetype at, qsizetype scanLimit)
{
    const QChar bracket = text.at(at);
    const QChar partner = partnerOf(bracket);
    const qsizetype step = isOpening(bracket) ? 1 : -1;
    int depth = 0;
    // The stop is exclusive and the bracket itself uses one step: from 5 with a limit of 3, a
    // forward scan reads 5, 6 and 7. The limit must not be negative, or the loop would start past
    // its stop.
    const qsizetype stop = step > 0 ? qMin(text.size(), at + scanLimit) : qMax(qsizetype(-1), at - scanLimit);
    for (qsizetype i = at; i != stop; i += step) {
        const QChar c = text.at(i);
        // In "{{}}" from 0 the depth runs 1, 2, 1, 0, giving 3.
        if (c == bracket)
            ++depth;
        else if (c == partner && --depth == 0)
            return i;
    }
    return std::nullopt;
}

} // namespace

std::optional<BracketPair> matchingBracket(const QString &text, qsizetype caret, qsizetype scanLimit)
{
    for (const qsizetype at : {caret, caret - 1}) {
        if (at < 0 || at >= text.size() || partnerOf(text.at(at)).isNull())
            continue;
        if (const std::optional<qsizetype> partner = partnerPosition(text, at, scanLimit))
            return BracketPair{at, *partner};
        // A bracket after the caret without a partner ends the search; the one before is not
        // tried.
        return std::nullopt;
    }
    return std::nullopt;
}
