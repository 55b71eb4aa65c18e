#pragma once
// The program's look in one place: colours named by meaning, fonts, radii and style sheets.
// No other file holds a colour literal; screens ask for the colour of what they draw.
// The colours below are the light scheme's; they hold the current scheme's values, so what is
// read at paint time is always right. The dark values are in theme_scheme.cpp (setScheme).

#include <QColor>
#include <QObject>
#include <QFont>
#include <QString>
#include <vector>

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
inline QColor primary = argb(0xFF3B82F6);       // buttons, links, selection, focus
inline QColor primaryStrong = argb(0xFF1D4ED8); // blue text on a blue tint
inline QColor primaryDeep = argb(0xFF1E40AF);   // selected entry name; header start
inline QColor primaryTint = argb(0xFFEFF6FF);   // selected row, blue badges
inline QColor primarySoft = argb(0xFFDBEAFE);   // icon circle behind the app icon
inline QColor accentViolet = argb(0xFF7C3AED);  // header end, conversion pill, booleans
inline QColor violetTint = argb(0xFFEDE9FE);
inline QColor violetTintLight = argb(0xFFF5F3FF);
inline QColor headerStart = argb(0xFF1E40AF); // as primaryDeep
inline QColor headerEnd = argb(0xFF7C3AED); // as accentViolet
inline QColor onBrand = argb(0xFFFFFFFF); // text and icons on filled colour

// Surfaces and neutrals.
inline QColor surface = argb(0xFFFFFFFF);
inline QColor surfaceMuted = argb(0xFFF8FAFC);  // dialog title bars, info strips
inline QColor surfaceHover = argb(0xFFF1F5F9);  // hovered row, neutral badge
inline QColor surfaceSunken = argb(0xFFF5F5F5); // unselected chips
inline QColor border = argb(0xFFE2E8F0);
inline QColor borderStrong = argb(0xFFCBD5E1);
inline QColor divider = argb(0xFFE0E0E0);
inline QColor textStrong = argb(0xFF1E293B); // titles, dialog title text
inline QColor text = argb(0xFF334155);
inline QColor textMuted = argb(0xFF64748B); // secondary text, grey icons
inline QColor textFaint = argb(0xFF94A3B8); // hints, dates, placeholders
inline QColor scrim = argb(0x8A000000);     // behind in-window dialogs
inline QColor shadow = argb(0x33000000);
inline QColor tooltip = argb(0xE6616161);

// Success.
inline QColor success = argb(0xFF059669); // icons, dark green labels
inline QColor successText = argb(0xFF065F46);
inline QColor successTint = argb(0xFFECFDF5);
inline QColor confirmed = argb(0xFF4CAF50); // "Copied!" / "Saved!" check
inline QColor snackSuccess = argb(0xFF388E3C);

// Errors.
inline QColor error = argb(0xFFDC2626); // error icons, error line number
inline QColor errorText = argb(0xFF991B1B);
inline QColor errorTextDeep = argb(0xFF7F1D1D);
inline QColor errorTint = argb(0xFFFEF2F2);
inline QColor errorLineTint = argb(0xFFFEE2E2);
inline QColor errorBorder = argb(0xFFFCA5A5);
inline QColor errorBorderStrong = argb(0xFFF87171);
inline QColor danger = argb(0xFFF44336); // destructive buttons ("Delete")
inline QColor dangerHover = argb(0x1FF44336);
inline QColor snackError = argb(0xFFD32F2F);

// Warnings and value matches.
inline QColor amber = argb(0xFFB45309);
inline QColor amberText = argb(0xFF92400E);
inline QColor amberTint = argb(0xFFFEF3C7);
inline QColor snackWarning = argb(0xFFF57C00);

// Payment services in the support dialog.
inline QColor paypal = argb(0xFF003087);
inline QColor upi = argb(0xFF059669);
inline QColor heart = argb(0xFFEC4899);

// JSON tokens in the highlighted views.
inline QColor tokenBracket = argb(0xFF333333);
inline QColor tokenPunctuation = argb(0xFF555555);
inline QColor tokenKey = argb(0xFF881391);
inline QColor tokenString = argb(0xFFC41A16);
inline QColor tokenNumber = argb(0xFF1C00CF);
inline QColor tokenBool = argb(0xFF0D22AA);
inline QColor tokenNull = argb(0xFF808080);
inline QColor tokenPlain = argb(0xDD000000);
// The same palette for what the other formats add: comments, and XML's tags, attributes and text.
inline QColor tokenComment = argb(0xFF808080); // as tokenNull
inline QColor tokenTag = argb(0xFF881391); // as tokenKey
inline QColor tokenAttribute = argb(0xFF0D22AA); // as tokenBool
inline QColor tokenAttributeValue = argb(0xFFC41A16); // as tokenString
inline QColor tokenText = argb(0xDD000000); // as tokenPlain
inline QColor tokenReference = argb(0xFF1C00CF); // as tokenNumber: &amp; &#233; in XML text

// Marks in the code editor and the read-only views.
inline QColor searchMatch = argb(0xFFFDE68A);  // every find match on screen
inline QColor bracketMatch = argb(0xFFBFDBFE); // the bracket at the caret and its partner

// A comparison's lines: a pale background by what happened to the value on them, and the strong
// colour for the bar where a value is missing on one side and for the kind in the list.
inline QColor diffAdded = argb(0xFFDCFCE7);
inline QColor diffRemoved = argb(0xFFFEE2E2);
inline QColor diffChanged = argb(0xFFFEF3C7);
inline QColor diffMoved = argb(0xFFEDE9FE);
inline QColor diffAddedStrong = argb(0xFF16A34A);
inline QColor diffRemovedStrong = argb(0xFFDC2626);
inline QColor diffChangedStrong = argb(0xFFB45309);
inline QColor diffMovedStrong = argb(0xFF7C3AED);

// JSON values in the token tables.
inline QColor valueString = argb(0xFFB45309);
inline QColor valueNumber = argb(0xFF2563EB);
inline QColor valueBool = argb(0xFF7C3AED);
inline QColor valueOther = argb(0xFF1E293B);
} // namespace color

// An accent colour and the light tint drawn behind it (cards, chips, footnotes).
struct Accent {
    QColor strong;
    QColor tint;
};

namespace accent {
inline Accent blue{argb(0xFF3B82F6), argb(0xFFEFF6FF)};
inline Accent violet{argb(0xFF7C3AED), argb(0xFFF5F3FF)};
inline Accent green{argb(0xFF059669), argb(0xFFECFDF5)};
inline Accent amber{argb(0xFFD97706), argb(0xFFFFFBEB)};
inline Accent darkAmber{argb(0xFFB45309), argb(0xFFFEF3C7)};
inline Accent pink{argb(0xFFDB2777), argb(0xFFFDF2F8)};
inline Accent cyan{argb(0xFF0891B2), argb(0xFFECFEFF)};
inline Accent slate{argb(0xFF475569), argb(0xFFF1F5F9)};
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

// True when the palette the platform gave the program (read in install(), before the theme's
// replaced it) is dark: the desktop's preference where no portal tells it.
[[nodiscard]] bool desktopPaletteIsDark();

// Style sheets for the program's own buttons. `fill` is the button's colour.
[[nodiscard]] QString filledButtonStyle(const QColor &fill, const QColor &label = color::onBrand);
[[nodiscard]] QString outlinedButtonStyle(const QColor &label, const QColor &outline = color::border);
[[nodiscard]] QString textButtonStyle(const QColor &label, const QColor &hover = color::surfaceHover);
// A compact round button showing only an icon; `hover` fills it under the pointer.
[[nodiscard]] QString iconButtonStyle(const QColor &hover = color::surfaceHover);
// A one-line text field with a rounded outline that turns `focus` when it has the keyboard focus.
[[nodiscard]] QString textFieldStyle(const QColor &focus = color::primary);

// The light or dark colours. Switching repaints every widget: the application palette and style
// sheet are rebuilt, and the colours already handed out (in widgets' style sheets and palettes,
// icons, and colours kept by widgets and passed through adapt()) are carried over to the new
// scheme, including those set later from a colour kept before the switch.
enum class Scheme { light, dark };
[[nodiscard]] Scheme scheme();
void setScheme(Scheme scheme);

// Tells of a switch of scheme, after the colours changed; for widgets that keep colours or
// formats of their own (token styles, a highlighter's blocks).
class SchemeSignals : public QObject {
    Q_OBJECT
signals:
    void schemeChanged();
};
[[nodiscard]] SchemeSignals &schemeSignals();

// A theme colour of either scheme, as the current scheme shows it (other colours unchanged).
// `background` picks the meaning of white, the one colour the light scheme uses both as a
// surface and as ink on filled colour.
[[nodiscard]] QColor adapt(const QColor &c, bool background = false);
// The same for every colour in a style sheet made with css(): the property decides the meaning.
[[nodiscard]] QString adaptStyleSheet(const QString &sheet);

// Every theme colour's light and dark value, in the header's order (for checks of the table).
struct SchemePair {
    QColor light;
    QColor dark;
    bool paintedOnly; // the header's gradient: never handed out in a style sheet
};
[[nodiscard]] std::vector<SchemePair> schemePairs();

// The two colours' contrast ratio as the Web Content Accessibility Guidelines compute it (1..21);
// a translucent foreground is first blended over the background.
[[nodiscard]] double contrastRatio(const QColor &foreground, const QColor &background);

// "#AARRGGBB"-free CSS form of a colour for style sheets and rich text: rgba(r, g, b, a).
[[nodiscard]] QString css(const QColor &c);

} // namespace theme
