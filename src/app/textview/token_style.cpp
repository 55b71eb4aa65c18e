/*
 * Maps token kinds to character formats and keeps a finished table of them for each colour scheme.
 * The table lookup picks the slot of the scheme in force and fills it on first use, one format per
 * kind, from the theme's colours as they stand then. A slot is not refilled, so the scheme and the
 * theme's colours must already agree when the table is first asked for.
 */
#include "textview/token_style.h"

#include <optional>

#include "theme.h"

using quorvel::TokenKind;

QTextCharFormat tokenFormat(TokenKind kind)
{
    // Only the properties set below are stored, so size and family still come from the base style.
    QTextCharFormat format;
    switch (kind) {
    case TokenKind::bracket:
        format.setForeground(theme::color::tokenBracket);
        format.setFontWeight(QFont::Bold);
        break;
    case TokenKind::punctuation:
        format.setForeground(theme::color::tokenPunctuation);
        break;
    case TokenKind::key:
        format.setForeground(theme::color::tokenKey);
        format.setFontWeight(QFont::DemiBold);
        break;
    case TokenKind::string:
        format.setForeground(theme::color::tokenString);
        break;
    case TokenKind::number:
        format.setForeground(theme::color::tokenNumber);
        break;
    case TokenKind::boolean:
        format.setForeground(theme::color::tokenBool);
        format.setFontWeight(QFont::DemiBold);
        break;
    case TokenKind::null:
        format.setForeground(theme::color::tokenNull);
        format.setFontItalic(true);
        break;
    case TokenKind::comment:
        format.setForeground(theme::color::tokenComment);
        format.setFontItalic(true);
        break;
    case TokenKind::tag:
        format.setForeground(theme::color::tokenTag);
        format.setFontWeight(QFont::DemiBold);
        break;
    case TokenKind::attributeName:
        format.setForeground(theme::color::tokenAttribute);
        break;
    case TokenKind::attributeValue:
        format.setForeground(theme::color::tokenAttributeValue);
        break;
    case TokenKind::text:
        format.setForeground(theme::color::tokenText);
        break;
    case TokenKind::reference:
        format.setForeground(theme::color::tokenReference);
        break;
    }
    return format;
}

const TokenFormats &tokenFormats()
{
    // One table per scheme, made when first asked for in it.
    static std::array<std::optional<TokenFormats>, 2> formats;
    // Dark uses slot 1 and light slot 0; switching back finds the earlier table again.
    std::optional<TokenFormats> &current = formats[theme::scheme() == theme::Scheme::dark ? 1 : 0];
    if (!current) {
        TokenFormats all;
        // Relies on the kinds being numbered from 0 without gaps, since the index is cast to a
        // kind.
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = tokenFormat(TokenKind(i));
        current = all;
    }
    return *current;
}
