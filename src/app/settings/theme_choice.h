#pragma once
// Keeps the colour scheme as the "Theme" preference says: always light, always dark, or as the
// desktop prefers (System), following the desktop while the program runs.

#include <QObject>

#include "settings/settings.h"
#include "theme.h"

class DesktopColorScheme;

class ThemeChoice : public QObject {
    Q_OBJECT
public:
    // Applies the preference at once; `desktop` may be null (no desktop: System is light).
    ThemeChoice(Settings &settings, DesktopColorScheme *desktop, QObject *parent = nullptr);

    [[nodiscard]] static theme::Scheme schemeFor(Settings::Theme choice, bool desktopPrefersDark);

private:
    void apply();

    Settings &m_settings;
    DesktopColorScheme *m_desktop;
};
