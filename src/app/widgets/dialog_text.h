#pragma once
// The title and the body text of an in-window dialog, in the dialogs' fonts and colours. The
// object names ("dialogTitle", "dialogBody") let tests and the accessibility tree find them.

#include <QString>

class QLabel;
class QWidget;

[[nodiscard]] QLabel *dialogTitle(const QString &text, QWidget *parent);
[[nodiscard]] QLabel *dialogBody(const QString &text, QWidget *parent);
