/*
 * Takes an export from the question of where to save to the written file. exportText() picks the
 * target and either writes at once or first asks about replacing a file; both ways end in
 * writeTo(). There the outcome decides between the error message and the caller's `written`.
 */
#include "text_export.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include "app_context.h"
#include "file_io.h"
#include "theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/snack_bar.h"

namespace {

void writeTo(QWidget *host, const QString &path, const SharedText &text, const std::function<void()> &written)
{
    const auto outcome = writeExportFile(path, text);
    if (!outcome) {
        SnackBar::show(host, outcome.error(), SnackKind::error, kExportErrorMs);
        return;
    }
    // An empty callback is allowed; calling it unchecked would throw.
    if (written)
        written();
}

} // namespace

void exportText(QWidget *host, const AppContext &app, quorvel::Format format, const QString &name,
                const SharedText &text, std::function<void()> written)
{
    // The save dialog runs its own event loop; the host may be gone when it returns.
    const QPointer<QWidget> self(host);
    const std::optional<ExportTarget> target = chooseExportTarget(app.platform, app.settings, format, name);
    if (!self || !target)
        return; // cancelled
    if (!target->replacesUncheckedFile) {
        writeTo(host, target->path, text, written);
        return;
    }
    ConfirmTexts texts;
    texts.name = QStringLiteral("replaceFileDialog");
    texts.title = QStringLiteral("Replace file?");
    texts.body = QStringLiteral("%1 already exists. Replace it?").arg(QFileInfo(target->path).fileName());
    texts.keep = QStringLiteral("Cancel");
    texts.keepTip = QStringLiteral("Keep the existing file");
    texts.act = QStringLiteral("Replace");
    texts.actTip = QStringLiteral("Write over the existing file");
    texts.actColor = theme::color::danger;
    // The answer may come after this function has returned, so the lambda owns its path, text and
    // callback, and checks again that the host still lives.
    openConfirmDialog(host, texts, [self, path = target->path, text, written = std::move(written)] {
        if (self)
            writeTo(self, path, text, written);
    });
}
