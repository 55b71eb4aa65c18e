/*
 * Words the shared confirm dialog for unsaved editor changes and returns the dialog it opens.
 * Nothing is discarded here: the caller's `discard` is handed on as the dialog's action, and
 * keeping the text needs no callback.
 */
#include "editor/discard_changes_dialog.h"

#include "theme.h"
#include "widgets/confirm_dialog.h"

OverlayDialog *askToDiscardChanges(QWidget *anchor, std::function<void()> discard)
{
    ConfirmTexts texts;
    texts.name = QStringLiteral("discardChangesDialog");
    texts.title = QStringLiteral("Discard changes?");
    texts.body = QStringLiteral("The name or text in the editor has not been saved.");
    texts.keep = QStringLiteral("Keep editing");
    texts.keepTip = QStringLiteral("Go back to the editor (Escape)");
    texts.act = QStringLiteral("Discard");
    texts.actTip = QStringLiteral("Throw the unsaved name and text away");
    texts.actColor = theme::color::danger;
    return openConfirmDialog(anchor, texts, std::move(discard));
}
