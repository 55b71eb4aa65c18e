#include "textview/json_syntax_view.h"

#include "theme.h"

namespace {

using quorvel::JsonTokenType;

// Colour, weight and slant of a token kind over the base style.
QTextCharFormat styleFor(JsonTokenType type)
{
    QTextCharFormat format;
    switch (type) {
    case JsonTokenType::openBrace:
    case JsonTokenType::closeBrace:
    case JsonTokenType::openBracket:
    case JsonTokenType::closeBracket:
        format.setForeground(theme::color::tokenBracket);
        format.setFontWeight(QFont::Bold);
        break;
    case JsonTokenType::colon:
    case JsonTokenType::comma:
        format.setForeground(theme::color::tokenPunctuation);
        break;
    case JsonTokenType::key:
        format.setForeground(theme::color::tokenKey);
        format.setFontWeight(QFont::DemiBold);
        break;
    case JsonTokenType::stringValue:
        format.setForeground(theme::color::tokenString);
        break;
    case JsonTokenType::numberValue:
        format.setForeground(theme::color::tokenNumber);
        break;
    case JsonTokenType::boolValue:
        format.setForeground(theme::color::tokenBool);
        format.setFontWeight(QFont::DemiBold);
        break;
    case JsonTokenType::nullValue:
        format.setForeground(theme::color::tokenNull);
        format.setFontItalic(true);
        break;
    case JsonTokenType::whitespace:
        format.setForeground(theme::color::tokenPlain);
        break;
    }
    return format;
}

} // namespace

JsonSyntaxView::JsonSyntaxView(QWidget *parent) : ReadOnlyTextView(parent)
{
    applyCodeStyle();
    std::array<QTextCharFormat, 12> formats;
    for (std::size_t i = 0; i < formats.size(); ++i)
        formats[i] = styleFor(JsonTokenType(i));
    setRunFormats(formats);
}

void JsonSyntaxView::setText(const QString &text)
{
    setPreparedText(prepareJsonText(text));
}
