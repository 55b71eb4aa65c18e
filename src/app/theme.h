#pragma once
// The program's look in one place: colours named by meaning, fonts, radii and style sheets.
// No other file holds a colour literal; screens ask for the colour of what they draw.

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;
class QWidget;

namespace theme {

// A colour from a 32-bit ARGB value (0xAARRGGBB), usable in constant expressions.
constexpr QColor argb(quint32 value)
{
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF), int((value >> 24) & 0xFF));
}

// The colour scheme is derived from this seed.
inline constexpr QColor seed = argb(0xFF3B82F6);

namespace color {
// Brand and primary.
inline constexpr QColor primary = argb(0xFF3B82F6);       // buttons, links, selection, focus
inline constexpr QColor primaryStrong = argb(0xFF1D4ED8); // blue text on a blue tint
inline constexpr QColor primaryDeep = argb(0xFF1E40AF);   // selected entry name; header start
inline constexpr QColor primaryTint = argb(0xFFEFF6FF);   // selected row, blue badges
inline constexpr QColor primarySoft = argb(0xFFDBEAFE);   // icon circle behind the app icon
inline constexpr QColor accentViolet = argb(0xFF7C3AED);  // header end, conversion pill, booleans
inline constexpr QColor violetTint = argb(0xFFEDE9FE);
inline constexpr QColor violetTintLight = argb(0xFFF5F3FF);
inline constexpr QColor headerStart = primaryDeep;
inline constexpr QColor headerEnd = accentViolet;
inline constexpr QColor onBrand = argb(0xFFFFFFFF); // text and icons on filled colour

// Surfaces and neutrals.
inline constexpr QColor surface = argb(0xFFFFFFFF);
inline constexpr QColor surfaceMuted = argb(0xFFF8FAFC);  // dialog title bars, info strips
inline constexpr QColor surfaceHover = argb(0xFFF1F5F9);  // hovered row, neutral badge
inline constexpr QColor surfaceSunken = argb(0xFFF5F5F5); // unselected chips
inline constexpr QColor border = argb(0xFFE2E8F0);
inline constexpr QColor borderStrong = argb(0xFFCBD5E1);
inline constexpr QColor divider = argb(0xFFE0E0E0);
inline constexpr QColor textStrong = argb(0xFF1E293B); // titles, dialog title text
inline constexpr QColor text = argb(0xFF334155);
inline constexpr QColor textMuted = argb(0xFF64748B); // secondary text, grey icons
inline constexpr QColor textFaint = argb(0xFF94A3B8); // hints, dates, placeholders
inline constexpr QColor scrim = argb(0x8A000000);     // behind in-window dialogs
inline constexpr QColor shadow = argb(0x33000000);
inline constexpr QColor tooltip = argb(0xE6616161);

// Success.
inline constexpr QColor success = argb(0xFF059669); // icons, dark green labels
inline constexpr QColor successText = argb(0xFF065F46);
inline constexpr QColor successTint = argb(0xFFECFDF5);
inline constexpr QColor confirmed = argb(0xFF4CAF50); // "Copied!" / "Saved!" check
inline constexpr QColor snackSuccess = argb(0xFF388E3C);

// Errors.
inline constexpr QColor error = argb(0xFFDC2626); // error icons, error line number
inline constexpr QColor errorText = argb(0xFF991B1B);
inline constexpr QColor errorTextDeep = argb(0xFF7F1D1D);
inline constexpr QColor errorTint = argb(0xFFFEF2F2);
inline constexpr QColor errorLineTint = argb(0xFFFEE2E2);
inline constexpr QColor errorBorder = argb(0xFFFCA5A5);
inline constexpr QColor errorBorderStrong = argb(0xFFF87171);
inline constexpr QColor danger = argb(0xFFF44336); // destructive buttons ("Delete")
inline constexpr QColor dangerHover = argb(0x1FF44336);
inline constexpr QColor snackError = argb(0xFFD32F2F);

// Warnings and value matches.
inline constexpr QColor amber = argb(0xFFB45309);
inline constexpr QColor amberText = argb(0xFF92400E);
inline constexpr QColor amberTint = argb(0xFFFEF3C7);
inline constexpr QColor snackWarning = argb(0xFFF57C00);

// Payment services in the support dialog.
inline constexpr QColor paypal = argb(0xFF003087);
inline constexpr QColor upi = argb(0xFF059669);
inline constexpr QColor heart = argb(0xFFEC4899);

// JSON tokens in the highlighted views.
inline constexpr QColor tokenBracket = argb(0xFF333333);
inline constexpr QColor tokenPunctuation = argb(0xFF555555);
inline constexpr QColor tokenKey = argb(0xFF881391);
inline constexpr QColor tokenString = argb(0xFFC41A16);
inline constexpr QColor tokenNumber = argb(0xFF1C00CF);
inline constexpr QColor tokenBool = argb(0xFF0D22AA);
inline constexpr QColor tokenNull = argb(0xFF808080);
inline constexpr QColor tokenPlain = argb(0xDD000000);
// The same palette for what the other formats add: comments, and XML's tags, attributes and text.
inline constexpr QColor tokenComment = tokenNull;
inline constexpr QColor tokenTag = tokenKey;
inline constexpr QColor tokenAttribute = tokenBool;
inline constexpr QColor tokenAttributeValue = tokenString;
inline constexpr QColor tokenText = tokenPlain;
inline constexpr QColor tokenReference = tokenNumber; // &amp; &#233; in XML text

// Marks in the code editor and the read-only views.
inline constexpr QColor searchMatch = argb(0xFFFDE68A);  // every find match on screen
inline constexpr QColor bracketMatch = argb(0xFFBFDBFE); // the bracket at the caret and its partner

// A comparison's lines: a pale background by what happened to the value on them, and the strong
// colour for the bar where a value is missing on one side and for the kind in the list.
inline constexpr QColor diffAdded = argb(0xFFDCFCE7);
inline constexpr QColor diffRemoved = argb(0xFFFEE2E2);
inline constexpr QColor diffChanged = argb(0xFFFEF3C7);
inline constexpr QColor diffMoved = argb(0xFFEDE9FE);
inline constexpr QColor diffAddedStrong = argb(0xFF16A34A);
inline constexpr QColor diffRemovedStrong = argb(0xFFDC2626);
inline constexpr QColor diffChangedStrong = argb(0xFFB45309);
inline constexpr QColor diffMovedStrong = argb(0xFF7C3AED);

// JSON values in the token tables.
inline constexpr QColor valueString = argb(0xFFB45309);
inline constexpr QColor valueNumber = argb(0xFF2563EB);
inline constexpr QColor valueBool = argb(0xFF7C3AED);
inline constexpr QColor valueOther = argb(0xFF1E293B);
} // namespace color

// An accent colour and the light tint drawn behind it (cards, chips, footnotes).
struct Accent {
    QColor strong;
    QColor tint;
};

namespace accent {
inline constexpr Accent blue{argb(0xFF3B82F6), argb(0xFFEFF6FF)};
inline constexpr Accent violet{argb(0xFF7C3AED), argb(0xFFF5F3FF)};
inline constexpr Accent green{argb(0xFF059669), argb(0xFFECFDF5)};
inline constexpr Accent amber{argb(0xFFD97706), argb(0xFFFFFBEB)};
inline constexpr Accent darkAmber{argb(0xFFB45309), argb(0xFFFEF3C7)};
inline constexpr Accent pink{argb(0xFFDB2777), argb(0xFFFDF2F8)};
inline constexpr Accent cyan{argb(0xFF0891B2), argb(0xFFECFEFF)};
inline constexpr Accent slate{argb(0xFF475569), argb(0xFFF1F5F9)};
} // namespace accent

// Corner radii in logical pixels.
namespace radius {
inline constexpr int small = 6;   // badges, chips inside text
inline constexpr int medium = 8;  // buttons, chips, text fields
inline constexpr int large = 12;  // cards
inline constexpr int dialog = 16; // in-window dialogs
} // namespace radius

// Fonts. Sizes are logical pixels. Inter is the dialogs' interface font, JetBrains Mono the font
// of code, keys and values; the main window uses the toolkit's default font.
[[nodiscard]] QFont uiFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);
[[nodiscard]] QFont interFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);
// JetBrains Mono with ligatures off (PreferNoShaping), so code shows exactly as typed.
[[nodiscard]] QFont monoFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);
// True when the embedded font files were registered (false: system fonts stand in).
[[nodiscard]] bool hasEmbeddedFonts();

// Sets the style, palette, fonts and the application style sheet. Call once after making the
// QApplication; tests call it too so that they see what the user sees.
void install(QApplication &app);

// Style sheets for the program's own buttons. `fill` is the button's colour.
[[nodiscard]] QString filledButtonStyle(const QColor &fill, const QColor &label = color::onBrand);
[[nodiscard]] QString outlinedButtonStyle(const QColor &label, const QColor &outline = color::border);
[[nodiscard]] QString textButtonStyle(const QColor &label, const QColor &hover = color::surfaceHover);
// A compact round button showing only an icon; `hover` fills it under the pointer.
[[nodiscard]] QString iconButtonStyle(const QColor &hover = color::surfaceHover);
// A one-line text field with a rounded outline that turns `focus` when it has the keyboard focus.
[[nodiscard]] QString textFieldStyle(const QColor &focus = color::primary);

// "#AARRGGBB"-free CSS form of a colour for style sheets and rich text: rgba(r, g, b, a).
[[nodiscard]] QString css(const QColor &c);

} // namespace theme
