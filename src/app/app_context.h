#pragma once
// What every screen is given: the shared application state and the desktop's services.

class AppState;
class PlatformServices;

struct AppContext {
    AppState &state;
    PlatformServices &platform;
};
