#pragma once
// Saving a shown text to a file, as the viewer's Export and the editor's output do: the export
// dialog (file_io's chooseExportTarget), "Replace file?" when the dialog could not ask, the write,
// and a red message at `host`'s foot when it fails.

#include <QString>
#include <functional>

#include "core/format.h"
#include "jobs/shared_text.h"

class QWidget;
struct AppContext;

// Failed exports name a file and a reason, so their message stays longer than most.
inline constexpr int kExportErrorMs = 8000;

// Asks where to save `text` (a file of `format`, named after `name`; a large text best as the
// UTF-8 it is shown from) and writes it there;
// `written` runs once the file is written, and only while `host` lives. Does nothing when the
// user cancels.
void exportText(QWidget *host, const AppContext &app, quorvel::Format format, const QString &name,
                const SharedText &text, std::function<void()> written);
