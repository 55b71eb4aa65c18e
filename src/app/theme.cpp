/*
 * Builds the fonts, palette and style sheets that give the program its look. The colours are read
 * at the moment of each call, so a palette or sheet is a snapshot and has to be built again or
 * adapted after a scheme switch. Fonts rest on a shared state filled once, on the first call that
 * needs it. Installing records the platform's palette before replacing it, then sets style,
 * palette, font and style sheet in turn.
 */
#include "theme.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>

#include "resources.h"

namespace theme {

namespace {

// Compared exactly, case included, with the family names the font database reports.
const QString kInter = QStringLiteral("Inter");
const QString kJetBrainsMono = QStringLiteral("JetBrains Mono");

// Result of the one font registration; an empty interFamily means that Inter was not found.
struct FontState {
    bool registered = false;
    bool embedded = false;
    QString interFamily;
    QString monoFamily;
};

FontState &fontState()
{
    static FontState state;
    return state;
}

// Registers the embedded font files once and remembers the families they provide.
void registerFonts()
{
    FontState &state = fontState();
    if (state.registered)
        return;
    // Set before the work, so a registration that fails is not tried again.
    state.registered = true;
    // Has to precede the listing below, which reads from the ":/" resource paths.
    ensureAppResources();

    const QStringList files = QDir(QStringLiteral(":/fonts")).entryList(QDir::Files);
    for (const QString &file : files) {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + file);
        // One usable file is enough, whichever family it holds.
        if (id >= 0)
            state.embedded = true;
    }
    // Asked after the files are added, so it covers both those and the fonts installed on the
    // system. A missing JetBrains Mono falls back to the system's fixed font, so monoFamily does
    // not depend on the embedded files.
    const QStringList families = QFontDatabase::families();
    state.interFamily = families.contains(kInter) ? kInter : QString();
    state.monoFamily = families.contains(kJetBrainsMono) ? kJetBrainsMono
                                                         : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

void setSize(QFont &font, qreal pixelSize)
{
    // setPixelSize() takes whole numbers only, so a fractional size goes through points instead:
    // 14 stays 14 pixels, while 13.5 becomes 13.5 * 72 / 96 = 10.125 points.
    if (qFuzzyCompare(pixelSize, qRound(pixelSize)))
        font.setPixelSize(qRound(pixelSize));
    else
        font.setPointSizeF(pixelSize * 72.0 / 96.0); // logical pixels at the logical 96 dpi
}

} // namespace

// The application palette of the current scheme (also used by setScheme).
QPalette schemePalette()
{
    QPalette p;
    p.setColor(QPalette::Window, color::surface);
    p.setColor(QPalette::WindowText, color::textStrong);
    p.setColor(QPalette::Base, color::surface);
    p.setColor(QPalette::AlternateBase, color::surfaceMuted);
    p.setColor(QPalette::Text, color::textStrong);
    p.setColor(QPalette::PlaceholderText, color::textFaint);
    p.setColor(QPalette::Button, color::surface);
    p.setColor(QPalette::ButtonText, color::textStrong);
    p.setColor(QPalette::BrightText, color::onBrand);
    p.setColor(QPalette::Highlight, color::primary);
    p.setColor(QPalette::HighlightedText, color::onBrand);
    p.setColor(QPalette::Link, color::primary);
    p.setColor(QPalette::ToolTipBase, color::tooltip);
    p.setColor(QPalette::ToolTipText, color::onBrand);
    p.setColor(QPalette::Light, color::surface);
    p.setColor(QPalette::Midlight, color::surfaceHover);
    p.setColor(QPalette::Mid, color::border);
    p.setColor(QPalette::Dark, color::borderStrong);
    p.setColor(QPalette::Shadow, color::shadow);
    // setColor() without a group sets the role for every group, so the greyed text of disabled
    // widgets must come after the lines above or they would overwrite it.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, color::textFaint);
    return p;
}

// The application style sheet of the current scheme.
QString applicationStyleSheet()
{
    // The scroll bars' arrow buttons are shrunk to nothing, and the minimum handle length keeps
    // the handle easy to grab in a very long document.
    return QStringLiteral("QToolTip { color: %1; background: %2; border: none; padding: 4px 8px; }"
                          "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }"
                          "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }"
                          "QScrollBar::handle { background: %3; border-radius: 4px; margin: 2px; }"
                          "QScrollBar::handle:hover { background: %4; }"
                          "QScrollBar::handle:vertical { min-height: 24px; }"
                          "QScrollBar::handle:horizontal { min-width: 24px; }"
                          "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                          "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(css(color::onBrand), css(color::tooltip), css(color::borderStrong), css(color::textFaint));
}

QString css(const QColor &c)
{
    // Alpha is written as 0 to 255, not as a fraction: 0x33000000 gives "rgba(0, 0, 0, 51)".
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QFont uiFont(qreal pixelSize, QFont::Weight weight)
{
    // A copy of the application's font, so the family set there is kept and only size and weight
    // change.
    QFont font = QApplication::font();
    setSize(font, pixelSize);
    font.setWeight(weight);
    return font;
}

QFont interFont(qreal pixelSize, QFont::Weight weight)
{
    // Needed before fontState() is read; without Inter the application's family stays.
    registerFonts();
    QFont font = QApplication::font();
    if (!fontState().interFamily.isEmpty())
        font.setFamilies({fontState().interFamily});
    setSize(font, pixelSize);
    font.setWeight(weight);
    return font;
}

QFont monoFont(qreal pixelSize, QFont::Weight weight)
{
    registerFonts();
    QFont font(fontState().monoFamily);
    // The hint guides Qt's substitute when the family is missing. This call also resets the style
    // strategy to its default, so the strategy must be set after it.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setStyleStrategy(QFont::PreferNoShaping);
    setSize(font, pixelSize);
    font.setWeight(weight);
    return font;
}

bool hasEmbeddedFonts()
{
    // Registers first, so the answer holds even when no font was asked for yet.
    registerFonts();
    return fontState().embedded;
}

namespace {
// Written by install() and read by desktopPaletteIsDark(); false until install() has run.
bool &platformPaletteDark()
{
    static bool dark = false;
    return dark;
}
} // namespace

bool desktopPaletteIsDark()
{
    return platformPaletteDark();
}

void install(QApplication &app)
{
    {
        // Once: later calls would see the theme's own palette.
        static const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
        // A repeated install() stores the first reading again. Lightness runs from 0 to 255, so a
        // white window colour (255) counts as light.
        platformPaletteDark() = dark;
    }
    ensureAppResources();
    registerFonts();
    // Without Fusion the style in use stays. setStyle() takes ownership of the new one.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // Follows the style so that the theme's palette is the one left in force.
    QApplication::setPalette(schemePalette());
    QFont font = QApplication::font();
    font.setPixelSize(14);
    QApplication::setFont(font);
    app.setStyleSheet(applicationStyleSheet());
}

QString filledButtonStyle(const QColor &fill, const QColor &label)
{
    // Each arg() call fills the lowest markers still open, so the calls must keep the order of the
    // numbers: %1 and %2, the radius as %3, then %4 to %7. Hover and pressed shades divide the
    // fill's brightness by 1.1 and 1.25, so 246 becomes about 224 and 197.
    return QStringLiteral("QPushButton, QToolButton { color: %1; background: %2; border: none;"
                          " border-radius: %3px; padding: 8px 16px; font-weight: 600; }"
                          "QPushButton:hover, QToolButton:hover { background: %4; }"
                          "QPushButton:pressed, QToolButton:pressed { background: %5; }"
                          "QPushButton:disabled, QToolButton:disabled { color: %6; background: %7; }")
        .arg(css(label), css(fill))
        .arg(radius::medium)
        .arg(css(fill.darker(110)), css(fill.darker(125)), css(color::textFaint), css(color::surfaceHover));
}

QString outlinedButtonStyle(const QColor &label, const QColor &outline)
{
    // The hover fill is the label's colour at alpha 20 of 255, about 8 percent; an alpha the label
    // had is replaced.
    QColor hover = label;
    hover.setAlpha(20);
    // 7 pixels of padding plus the 1 pixel border equal the filled button's 8, so both come out
    // equally high with the same font.
    return QStringLiteral("QPushButton, QToolButton { color: %1; background: %2; border: 1px solid %3;"
                          " border-radius: %4px; padding: 7px 14px; font-weight: 500; }"
                          "QPushButton:hover, QToolButton:hover { background: %5; }"
                          "QPushButton:disabled, QToolButton:disabled { color: %6; border-color: %7; }")
        .arg(css(label), css(color::surface), css(outline))
        .arg(radius::medium)
        .arg(css(hover), css(color::textFaint), css(color::border));
}

QString textButtonStyle(const QColor &label, const QColor &hover)
{
    // The radius fills %2, between the label and hover colours, hence the three separate calls.
    return QStringLiteral("QPushButton, QToolButton { color: %1; background: transparent; border: none;"
                          " border-radius: %2px; padding: 8px 12px; font-weight: 500; }"
                          "QPushButton:hover, QToolButton:hover { background: %3; }"
                          "QPushButton:disabled, QToolButton:disabled { color: %4; }")
        .arg(css(label))
        .arg(radius::medium)
        .arg(css(hover), css(color::textFaint));
}

QString iconButtonStyle(const QColor &hover)
{
    // Sets no text colour, and here the radius comes first, as %1.
    return QStringLiteral("QToolButton, QPushButton { background: transparent; border: none;"
                          " border-radius: %1px; padding: 4px; }"
                          "QToolButton:hover, QPushButton:hover { background: %2; }")
        .arg(radius::small)
        .arg(css(hover));
}

QString textFieldStyle(const QColor &focus)
{
    // %5 stands twice and both places receive the focus colour, for the selection and the focused
    // outline. The border is 1 pixel wide in either state, so gaining focus does not shift the
    // text.
    return QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                          " border-radius: %4px; padding: 6px 8px; selection-background-color: %5; }"
                          "QLineEdit:focus { border: 1px solid %5; }")
        .arg(css(color::surface), css(color::textStrong), css(color::border))
        .arg(radius::medium)
        .arg(css(focus));
}

} // namespace theme
