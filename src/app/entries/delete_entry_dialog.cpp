/*
 * Fills in the wording of a confirmation dialog whose action deletes the entry by its id.
 */
#include "entries/delete_entry_dialog.h"

#include "theme.h"
#include "widgets/confirm_dialog.h"

// `entry` must not be null, since its name and id are read before the dialog opens. The state is
// captured by address, so it must outlive the dialog.
OverlayDialog *openDeleteEntryDialog(QWidget *anchor, AppState &state, const EntryPtr &entry)
{
    ConfirmTexts texts;
    texts.name = QStringLiteral("deleteEntryDialog");
    texts.title = QStringLiteral("Delete Entry");
    texts.body = QStringLiteral("Delete \"%1\"?").arg(QString::fromStdString(entry->name()));
    texts.keep = QStringLiteral("Cancel");
    texts.keepTip = QStringLiteral("Keep the entry");
    texts.act = QStringLiteral("Delete");
    texts.actTip = QStringLiteral("Delete the entry for good");
    texts.actColor = theme::color::danger;
    // The id is copied: the entry may be gone by the time the answer comes.
    AppState *target = &state;
    return openConfirmDialog(anchor, texts, [target, id = entry->id()] { target->deleteEntry(id); });
}
