#pragma once
// The confirmation before an entry is deleted, opened from the saved-entries pane and from the
// viewer: "Cancel" closes it, "Delete" closes it and deletes the entry.

#include "app_state.h"

class OverlayDialog;
class QWidget;

// Asks over the window that holds `anchor` whether to delete `entry`. "Delete" calls
// state.deleteEntry(entry id) without waiting for the write.
OverlayDialog *openDeleteEntryDialog(QWidget *anchor, AppState &state, const EntryPtr &entry);
