#pragma once
// What every screen is given: the shared application state, the desktop's services and the
// user's preferences.

#include "settings/settings.h"

class AppState;
class PlatformServices;

struct AppContext {
    AppState &state;
    PlatformServices &platform;
    Settings &settings = appSettings();
};
