#pragma once
// The screens that the main window shows but other parts of the program own: the editor for a
// new entry, the viewer of the selected entry and the JWT decoder dialog. The main window asks
// here for them; each owner fills in its function in screen_factory.cpp.

#include "app_context.h"
#include "app_state.h"

class QWidget;

// The editor for a new entry, for the right pane. Its close control calls showWelcome().
QWidget *makeNewJsonPanel(const AppContext &app, QWidget *parent);

// The viewer of `entry`, for the right pane. The pane makes a new viewer for another entry.
QWidget *makeViewEntryPanel(const AppContext &app, const EntryPtr &entry, QWidget *parent);
// Hands the entry anew to the viewer that shows it, after a save of that same entry (its name
// or JSON may have changed).
void refreshViewEntryPanel(QWidget *panel, const EntryPtr &entry);

// Opens the JWT decoder dialog over the window that holds `anchor`.
void openJwtDecoderDialog(const AppContext &app, QWidget *anchor);
