/*
 * Sets the program's colour scheme on three occasions: at construction, when the Theme preference
 * changes and when the desktop's scheme changes. apply() works the scheme out afresh each time, so
 * there is no earlier result to keep in step.
 */
#include "settings/theme_choice.h"

#include "platform/desktop_color_scheme.h"

ThemeChoice::ThemeChoice(Settings &settings, DesktopColorScheme *desktop, QObject *parent)
    : QObject(parent), m_settings(settings), m_desktop(desktop)
{
    connect(&settings, &Settings::changed, this, [this](Settings::Key key) {
        // The signal serves all preferences; without this test a zoom change would set the scheme
        // again.
        if (key == Settings::Key::theme)
            apply();
    });
    // Connected whatever the preference is: under a fixed light or dark, a desktop change just
    // sets the same scheme again.
    if (desktop)
        connect(desktop, &DesktopColorScheme::changed, this, &ThemeChoice::apply);
    apply();
}

theme::Scheme ThemeChoice::schemeFor(Settings::Theme choice, bool desktopPrefersDark)
{
    switch (choice) {
    case Settings::Theme::light:
        return theme::Scheme::light;
    case Settings::Theme::dark:
        return theme::Scheme::dark;
    case Settings::Theme::system:
        break;
    }
    return desktopPrefersDark ? theme::Scheme::dark : theme::Scheme::light;
}

void ThemeChoice::apply()
{
    theme::setScheme(schemeFor(m_settings.theme(), m_desktop && m_desktop->prefersDark()));
}
