#pragma once
// The question after an import found text that is not UTF-8 and does not say what it is: read it
// in one of the encodings it most likely is ("Windows-1252", "UTF-16 LE", ...), or leave it.

#include <QString>
#include <functional>

class OverlayDialog;
class QWidget;
struct ImportFailure;

// Asks over the window that holds `anchor`, offering `failure.encodings`; `read` runs with the
// chosen one after the dialog has closed.
OverlayDialog *askForEncoding(QWidget *anchor, const ImportFailure &failure,
                              std::function<void(const QString &encoding)> read);

// The name a user knows an iconv encoding name by ("WINDOWS-1252" -> "Windows-1252").
[[nodiscard]] QString encodingLabel(const QString &encoding);
