#pragma once
// The question before the editor's unsaved name or text is thrown away: "Discard changes?" with
// "Keep editing" (also Escape and a click on the scrim) and "Discard".

#include <functional>

class OverlayDialog;
class QWidget;

// Asks over the window that holds `anchor`; `discard` runs after the dialog has closed.
OverlayDialog *askToDiscardChanges(QWidget *anchor, std::function<void()> discard);
