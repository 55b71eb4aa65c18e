#pragma once
// Where a text starts to count as large: from this length on, the program does its work on the
// text off the user-interface thread and fills views and the editor piece by piece, so the window
// never freezes. The length is in whatever units the text is held in (UTF-16 code units for a
// QString, bytes for UTF-8); for the mostly-ASCII documents that get this large they agree.

#include <QtGlobal>

inline constexpr qsizetype kLargeText = 256 * 1024;
