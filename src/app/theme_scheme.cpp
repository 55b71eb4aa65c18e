// The dark scheme's colours and the switch between the schemes (declared in theme.h).

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHash>
#include <QPalette>
#include <QRegularExpression>
#include <QWidget>
#include <cmath>
#include <vector>

#include "theme.h"

namespace theme {

// Keeps the program's global theme colours in a light and a dark version and moves a running
// application between them. One table pairs each live colour with both values, and lookup maps
// made from it translate colours in either direction. setScheme writes the new values into the
// globals, then restyles the application and carries over palettes and style sheets that widgets
// had set from the old values. After the first switch an event filter does the same for colours
// that arrive late. The table and the maps must be filled while the globals still hold their light
// values, so setScheme fills both before it changes anything.
QPalette schemePalette();
QString applicationStyleSheet();

namespace {

// One row of the table: target points at the global that drawing code reads, and setScheme writes
// dark or light through it. The pointer is kept for the whole run, so it must name an object with
// static storage.
struct SchemeColor {
    QColor *target;
    QColor dark;
    QColor light; // taken from the header's value before the first switch
};

// Every theme colour and its dark value. Colours that share a light value share the dark one
// (white aside, see adapt), and no dark value is another colour's light value, so a colour of
// either scheme can be told apart and carried over.
std::vector<SchemeColor> &schemeColors()
{
    namespace c = color;
    // Filled once, on the first call. A new theme colour needs a row here, or it keeps its header
    // value in both schemes and adapt has no entry for it.
    static std::vector<SchemeColor> all = [] {
        std::vector<SchemeColor> list = {
            {&c::primary, argb(0xFF3B82F6), {}},
            {&c::primaryStrong, argb(0xFF93C5FD), {}},
            {&c::primaryDeep, argb(0xFFBFD5FC), {}},
            {&c::primaryTint, argb(0xFF1C3352), {}},
            {&c::primarySoft, argb(0xFF23407A), {}},
            {&c::accentViolet, argb(0xFFA78BFA), {}},
            {&c::violetTint, argb(0xFF33225C), {}},
            {&c::violetTintLight, argb(0xFF261C42), {}},
            {&c::headerStart, argb(0xFF1E3A8A), {}},
            {&c::headerEnd, argb(0xFF5B21B6), {}},
            {&c::onBrand, argb(0xFFFFFFFF), {}},
            {&c::surface, argb(0xFF0F172A), {}},
            {&c::surfaceMuted, argb(0xFF172033), {}},
            {&c::surfaceHover, argb(0xFF243044), {}},
            {&c::surfaceSunken, argb(0xFF1A2436), {}},
            {&c::border, argb(0xFF2E3A4D), {}},
            {&c::borderStrong, argb(0xFF4A5568), {}},
            {&c::divider, argb(0xFF2B3648), {}},
            {&c::textStrong, argb(0xFFEEF2F7), {}},
            {&c::text, argb(0xFFC8D2DF), {}},
            {&c::textMuted, argb(0xFF9AA8BC), {}},
            {&c::textFaint, argb(0xFF76859B), {}},
            {&c::scrim, argb(0xB3000000), {}},
            {&c::shadow, argb(0x66000000), {}},
            {&c::tooltip, argb(0xF0475066), {}},
            {&c::success, argb(0xFF34D399), {}},
            {&c::successText, argb(0xFF6EE7B7), {}},
            {&c::successTint, argb(0xFF0E2E26), {}},
            {&c::confirmed, argb(0xFF4CAF50), {}},
            {&c::snackSuccess, argb(0xFF388E3C), {}},
            {&c::error, argb(0xFFF26B6B), {}},
            {&c::errorText, argb(0xFFFDB4B4), {}},
            {&c::errorTextDeep, argb(0xFFFECACA), {}},
            {&c::errorTint, argb(0xFF2A1418), {}},
            {&c::errorLineTint, argb(0xFF45191E), {}},
            {&c::errorBorder, argb(0xFF7F2A2A), {}},
            {&c::errorBorderStrong, argb(0xFFE05252), {}},
            {&c::danger, argb(0xFFF44336), {}},
            {&c::dangerHover, argb(0x33F44336), {}},
            {&c::snackError, argb(0xFFD32F2F), {}},
            {&c::amber, argb(0xFFFBBF24), {}},
            {&c::amberText, argb(0xFFFCD34D), {}},
            {&c::amberTint, argb(0xFF3A2B0C), {}},
            {&c::snackWarning, argb(0xFFF57C00), {}},
            {&c::paypal, argb(0xFF7FA8F0), {}},
            {&c::upi, argb(0xFF34D399), {}},
            {&c::heart, argb(0xFFEC4899), {}},
            {&c::tokenBracket, argb(0xFFD4D7DD), {}},
            {&c::tokenPunctuation, argb(0xFFAEB4BE), {}},
            {&c::tokenKey, argb(0xFFE29AF2), {}},
            {&c::tokenString, argb(0xFFF59A8F), {}},
            {&c::tokenNumber, argb(0xFFA5B0FF), {}},
            {&c::tokenBool, argb(0xFF8AB4FF), {}},
            {&c::tokenNull, argb(0xFFA3A3A3), {}},
            {&c::tokenPlain, argb(0xFFDDE3EA), {}},
            {&c::tokenComment, argb(0xFFA3A3A3), {}},
            {&c::tokenTag, argb(0xFFE29AF2), {}},
            {&c::tokenAttribute, argb(0xFF8AB4FF), {}},
            {&c::tokenAttributeValue, argb(0xFFF59A8F), {}},
            {&c::tokenText, argb(0xFFDDE3EA), {}},
            {&c::tokenReference, argb(0xFFA5B0FF), {}},
            {&c::searchMatch, argb(0xFF6B5512), {}},
            {&c::bracketMatch, argb(0xFF1F4C85), {}},
            {&c::valueString, argb(0xFFFBBF24), {}},
            {&c::valueNumber, argb(0xFF7DA9F8), {}},
            {&c::valueBool, argb(0xFFA78BFA), {}},
            {&c::valueOther, argb(0xFFEEF2F7), {}},
            {&c::diffAdded, argb(0xFF10361F), {}},
            {&c::diffRemoved, argb(0xFF45191E), {}},
            {&c::diffChanged, argb(0xFF3A2B0C), {}},
            {&c::diffMoved, argb(0xFF33225C), {}},
            {&c::diffAddedStrong, argb(0xFF4ADE80), {}},
            {&c::diffRemovedStrong, argb(0xFFF26B6B), {}},
            {&c::diffChangedStrong, argb(0xFFFBBF24), {}},
            {&c::diffMovedStrong, argb(0xFFA78BFA), {}},
            {&accent::blue.strong, argb(0xFF3B82F6), {}},
            {&accent::blue.tint, argb(0xFF1C3352), {}},
            {&accent::violet.strong, argb(0xFFA78BFA), {}},
            {&accent::violet.tint, argb(0xFF261C42), {}},
            {&accent::green.strong, argb(0xFF34D399), {}},
            {&accent::green.tint, argb(0xFF0E2E26), {}},
            {&accent::amber.strong, argb(0xFFF59E0B), {}},
            {&accent::amber.tint, argb(0xFF2E240B), {}},
            {&accent::darkAmber.strong, argb(0xFFFBBF24), {}},
            {&accent::darkAmber.tint, argb(0xFF3A2B0C), {}},
            {&accent::pink.strong, argb(0xFFF472B6), {}},
            {&accent::pink.tint, argb(0xFF3A1029), {}},
            {&accent::cyan.strong, argb(0xFF22D3EE), {}},
            {&accent::cyan.tint, argb(0xFF083344), {}},
            {&accent::slate.strong, argb(0xFFA0AEC0), {}},
            {&accent::slate.tint, argb(0xFF243044), {}},
        };
        // Reads the live colour, so this has to run before any target is overwritten; afterwards
        // the dark value would be stored as the light one.
        for (SchemeColor &entry : list)
            entry.light = *entry.target;
        return list;
    }();
    return all;
}

struct Maps {
    // Full ARGB first, then RGB alone for translucent variants (a hover made from a label colour).
    QHash<QRgb, QColor> toDark, toLight, rgbToDark, rgbToLight;
};

const Maps &maps()
{
    // Built once and not refreshed when the globals change, so both directions stay available
    // whichever scheme is current.
    static const Maps m = [] {
        Maps made;
        for (const SchemeColor &entry : schemeColors()) {
            // The header's gradient is only painted; its light values mean other things elsewhere.
            if (entry.target == &color::headerStart || entry.target == &color::headerEnd)
                continue;
            // insert replaces an earlier entry with the same key, so the last row wins. In toDark
            // that is harmless, as rows sharing a light value share the dark one. In toLight,
            // 0xFF34D399 is the dark value of success, upi and accent::green.strong, and the row
            // listed last, the accent, gives the answer.
            made.toDark.insert(entry.light.rgba(), entry.dark);
            made.toLight.insert(entry.dark.rgba(), entry.light);
            // rgb() forces the alpha to 0xFF, so a colour at any opacity finds the same key in
            // these two maps.
            made.rgbToDark.insert(entry.light.rgb(), entry.dark);
            made.rgbToLight.insert(entry.dark.rgb(), entry.light);
        }
        // White is ink on filled colour unless it is a surface.
        made.toDark.insert(color::onBrand.rgba(), color::onBrand);
        // Both white entries are written after the loop so that they replace whatever a row with a
        // white light value put there. The surface meaning of white is handled in adapt, which
        // knows how the colour is used.
        made.rgbToDark.insert(color::onBrand.rgb(), color::onBrand);
        return made;
    }();
    return m;
}

// Only setScheme writes through this reference; adapt reads it to choose the direction of
// translation.
Scheme &currentScheme()
{
    static Scheme current = Scheme::light;
    return current;
}

bool &everSwitched()
{
    static bool switched = false;
    return switched;
}

// Multiplies the two opacities on the 0 to 255 scale, rounding down. An opaque c takes over the
// alpha of from (51 * 255 / 255 = 51), while a c at 179 gives 51 * 179 / 255 = 35.
QColor withAlphaOf(QColor c, const QColor &from)
{
    c.setAlpha(from.alpha() * c.alpha() / 255);
    return c;
}

// Roles that fill an area. White in one of them means a surface and turns dark; in the other
// roles, such as Text or HighlightedText, it is ink and stays white.
constexpr QPalette::ColorRole kBackgroundRoles[] = {QPalette::Window, QPalette::Base, QPalette::AlternateBase,
                                                    QPalette::Button, QPalette::Light, QPalette::Midlight};

bool isBackgroundRole(QPalette::ColorRole role)
{
    return std::find(std::begin(kBackgroundRoles), std::end(kBackgroundRoles), role) != std::end(kBackgroundRoles);
}

// The palette a widget set for itself, carried over; true when anything changed.
bool adaptPalette(QWidget *widget)
{
    // Without this attribute the palette is inherited, and the application palette set by
    // setScheme already reaches the widget. Setting one here would cut it off from later changes.
    if (!widget->testAttribute(Qt::WA_SetPalette))
        return false;
    QPalette p = widget->palette();
    bool changed = false;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            // NoRole lies inside the range of role numbers but stands for no colour.
            if (r == QPalette::NoRole)
                continue;
            const QColor now = p.color(g, r);
            const QColor adapted = adapt(now, isBackgroundRole(r));
            if (adapted != now) {
                // Only roles that differ are set, because setColor marks a role as the widget's
                // own and it would then stop following the parent.
                p.setColor(g, r, adapted);
                changed = true;
            }
        }
    }
    if (changed)
        widget->setPalette(p);
    return changed;
}

// Rewrites the widget's own style sheet and returns true when it changed. An equal result is not
// set again: setStyleSheet restyles the widget and sends another StyleChange, which would bring
// the filter back here.
bool adaptSheet(QWidget *widget)
{
    const QString sheet = widget->styleSheet();
    if (sheet.isEmpty())
        return false;
    const QString adapted = adaptStyleSheet(sheet);
    if (adapted == sheet)
        return false;
    widget->setStyleSheet(adapted);
    return true;
}

// Style sheets and palettes set after a switch from colours kept before it are carried over as
// they arrive; the carried-over ones come back unchanged, which ends the round.
class LateColorFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application, so it sees the events of every object in the main thread; the
    // cheap type test therefore comes first. The result is false in each case, so the widget still
    // handles the event itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::StyleChange || type == QEvent::PaletteChange) && watched->isWidgetType() && !m_busy) {
            // Setting a sheet or palette sends further change events from inside this call, also
            // to child widgets. The flag lets those pass without nested work, and it is shared by
            // all widgets because one filter serves them all.
            m_busy = true;
            auto *widget = static_cast<QWidget *>(watched);
            if (type == QEvent::StyleChange)
                adaptSheet(widget);
            else
                adaptPalette(widget);
            m_busy = false;
        }
        return false;
    }

private:
    bool m_busy = false;
};

} // namespace

// Lists the light and dark value of each row. The third field is true for the two header gradient
// colours, the ones maps() leaves out and adapt therefore does not translate by their own rows.
std::vector<SchemePair> schemePairs()
{
    std::vector<SchemePair> pairs;
    for (const SchemeColor &entry : schemeColors())
        pairs.push_back({entry.light, entry.dark, entry.target == &color::headerStart || entry.target == &color::headerEnd});
    return pairs;
}

Scheme scheme()
{
    return currentScheme();
}

// Allocated on first use and never deleted, so the object is still there for code that runs while
// statics are being destroyed.
SchemeSignals &schemeSignals()
{
    static auto *signalsObject = new SchemeSignals;
    return *signalsObject;
}

// Translates a colour into the current scheme; one it does not know comes back unchanged. The
// exact ARGB value is tried first, then the RGB part with the opacity kept. Adapting a result
// again must give the same colour, since the event filter sees the sheets and palettes that were
// just rewritten.
QColor adapt(const QColor &c, bool background)
{
    if (!c.isValid())
        return c;
    const Maps &m = maps();
    if (currentScheme() == Scheme::dark) {
        // Must come before the map lookup, which answers white with white. White at alpha 128 used
        // as a background becomes the dark surface 0x0F172A at alpha 128. color::surface is read
        // live, so setScheme has to update the globals before anything is adapted.
        if (background && c.rgb() == color::onBrand.rgb())
            return withAlphaOf(color::surface, c);
        if (auto it = m.toDark.constFind(c.rgba()); it != m.toDark.constEnd())
            return *it;
        // Stands before the RGB lookup so that an exact dark value is not translated a second time
        // when its RGB part also belongs to a light colour.
        if (m.toLight.contains(c.rgba()))
            return c; // already dark
        if (auto it = m.rgbToDark.constFind(c.rgb()); it != m.rgbToDark.constEnd())
            return withAlphaOf(*it, c);
        return c;
    }
    // The way back to light needs no rule for white: a dark surface has a key of its own in
    // toLight.
    if (auto it = m.toLight.constFind(c.rgba()); it != m.toLight.constEnd())
        return *it;
    if (m.toDark.contains(c.rgba()))
        return c;
    if (auto it = m.rgbToLight.constFind(c.rgb()); it != m.rgbToLight.constEnd())
        return withAlphaOf(*it, c);
    return c;
}

// Replaces each colour in the sheet by its counterpart and copies the text between them as it is.
// Only the spelling rgba(r, g, b, a) with whole numbers and one space after each comma is found;
// hex values and colour names stay.
QString adaptStyleSheet(const QString &sheet)
{
    static const QRegularExpression rgba(QStringLiteral(R"(rgba\((\d+), (\d+), (\d+), (\d+)\))"));
    QString out;
    qsizetype done = 0;
    auto matches = rgba.globalMatch(sheet);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QColor c(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                       match.captured(4).toInt());
        // The property this colour is the value of: the text after the last '{' or ';' up to ':'.
        const qsizetype start = match.capturedStart();
        // In "QLabel { color: rgba(...); background: rgba(...) }" the first colour follows '{' and
        // gives "color", the second follows ';' and gives "background". A sheet of bare
        // declarations has neither mark before its first colour, so open is -1 and the name starts
        // at position 0.
        const qsizetype open = std::max(sheet.lastIndexOf(u'{', start), sheet.lastIndexOf(u';', start));
        const qsizetype colon = sheet.indexOf(u':', open + 1);
        const QString property = sheet.mid(open + 1, colon - open - 1).trimmed();
        // Everything except the two text properties counts as background, borders included, so a
        // white border turns into the surface colour.
        const bool background = property != QLatin1String("color") && property != QLatin1String("selection-color");
        out += QStringView(sheet).mid(done, start - done);
        out += css(adapt(c, background));
        done = match.capturedEnd();
    }
    // A match ends beyond position 0, so zero means that none was found.
    if (done == 0)
        return sheet;
    out += QStringView(sheet).mid(done);
    return out;
}

// WCAG contrast, from 1 for equal colours to 21 for black on white (1.05 / 0.05). A translucent
// foreground is first blended over the background, whose own alpha is ignored: black at half
// opacity on white becomes mid grey and gives about 4.
double contrastRatio(const QColor &foreground, const QColor &background)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](double r, double g, double b) {
        return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
    };
    const double a = foreground.alphaF();
    const double r = foreground.red() * a + background.red() * (1 - a);
    const double g = foreground.green() * a + background.green() * (1 - a);
    const double b = foreground.blue() * a + background.blue() * (1 - a);
    const double lf = luminance(r, g, b);
    const double lb = luminance(background.red(), background.green(), background.blue());
    return (std::max(lf, lb) + 0.05) / (std::min(lf, lb) + 0.05);
}

// Makes next the current scheme. Asking for the scheme already in use changes nothing, but it
// still records the light values.
void setScheme(Scheme next)
{
    std::vector<SchemeColor> &colors = schemeColors();
    maps(); // made from the light values, before they change
    if (next == currentScheme())
        return;
    // The scheme and the globals change before any restyling, because adapt, called directly below
    // and through the filter, reads both.
    currentScheme() = next;
    for (SchemeColor &entry : colors)
        *entry.target = next == Scheme::dark ? entry.dark : entry.light;

    // The filter is installed once, at the first real change; until then every colour is still a
    // light one and there is nothing to carry over.
    if (!everSwitched()) {
        everSwitched() = true;
        if (qApp)
            qApp->installEventFilter(new LateColorFilter(qApp));
    }
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // The application's palette and sheet come before the widgets' own, so widgets without a
        // palette of their own inherit the new one and adaptPalette can skip them.
        QApplication::setPalette(schemePalette());
        app->setStyleSheet(applicationStyleSheet());
        const QWidgetList widgets = QApplication::allWidgets();
        for (QWidget *widget : widgets) {
            adaptPalette(widget);
            adaptSheet(widget);
        }
        // Emitted once the globals, palettes and sheets all hold the new scheme, so a slot can
        // read any of them.
        emit schemeSignals().schemeChanged();
        // Colours read directly in paint code cause no change event, so each widget is asked to
        // repaint. A scroll area draws its content on its viewport, which gets its own request.
        for (QWidget *widget : widgets) {
            widget->update();
            if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
                area->viewport()->update();
        }
    } else {
        emit schemeSignals().schemeChanged();
    }
}

} // namespace theme
