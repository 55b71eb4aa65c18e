#pragma once
// The help: three tabbed pages of fixed text (getting started, features, tips and shortcuts).

class QWidget;

// Opens the help over the window that holds `anchor`, on its first page.
void openHelpDialog(QWidget *anchor);
