#pragma once
// Finding the shown lines of a prepared text in one pass over its UTF-8 bytes, 64 at a time:
// where each starts in UTF-16 units (and how far the bytes run ahead of them), the pieces of
// overlong lines and, for a coloured text, each shown line's flags.

struct PreparedText;

// Fills `prepared`'s lineStarts, byteShifts and length from its bytes; with `markPieces` also its
// lineFlags (a cut line's pieces, lines beyond ASCII), and with `trackContainers` which lines
// start inside a JSON object (outside strings; what JSON's structure is made of is ASCII, and no
// byte of a longer UTF-8 sequence is).
void splitLines(PreparedText &prepared, bool markPieces, bool trackContainers);
