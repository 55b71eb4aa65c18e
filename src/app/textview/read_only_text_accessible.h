#pragma once
// What a screen reader reads of a read-only text view: its whole text, the caret (the moving end
// of the selection) and the selection, through Qt's accessible text interface, as it reads the
// editor's text.

// Makes Qt give every ReadOnlyTextView that interface. Idempotent.
void installReadOnlyTextAccessible();
