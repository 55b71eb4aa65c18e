#pragma once
// The preferences in the header: the "Theme" choice, and the "View" menu with word wrap, zoom,
// and the shape of the JSON output ("Indentation", "Sort keys"). Their keys work anywhere in
// the window: Ctrl+plus, Ctrl+minus and Ctrl+0 zoom, Alt+Z toggles word wrap.

class QComboBox;
class QPushButton;
class QWidget;
class Settings;

// The "Theme" choice: System, Light, Dark; it follows and changes `settings`.
[[nodiscard]] QComboBox *makeThemeChoice(Settings &settings, QWidget *parent);
// The "View" button and its menu; the menu's keys are added to `parent`'s window.
[[nodiscard]] QPushButton *makeViewMenuButton(Settings &settings, QWidget *parent);
