/*
 * Wraps the construction of the right pane's panels and the opening of the JWT dialog, so that
 * callers need only plain QWidget pointers and not the concrete classes.
 */
#include "screens/screen_factory.h"

#include "views/jwt_decoder_dialog.h"
#include "views/new_json_panel.h"
#include "views/view_entry_panel.h"

// --- Editor for a new entry -----------------------------------------------------------------

QWidget *makeNewJsonPanel(const AppContext &app, QWidget *parent)
{
    return new NewJsonPanel(app, {}, {}, parent);
}

// --- Viewer of the selected entry -----------------------------------------------------------

QWidget *makeViewEntryPanel(const AppContext &app, const EntryPtr &entry, QWidget *parent)
{
    return new ViewEntryPanel(app, entry, parent);
}

void refreshViewEntryPanel(QWidget *panel, const EntryPtr &entry)
{
    // A null panel, or one of another class, makes qobject_cast return null, and the call then
    // does nothing.
    if (auto *viewer = qobject_cast<ViewEntryPanel *>(panel))
        viewer->setEntry(entry);
}

// --- JWT decoder dialog ---------------------------------------------------------------------

void openJwtDecoderDialog(const AppContext &, QWidget *anchor)
{
    JwtDecoderDialog::open(anchor);
}
