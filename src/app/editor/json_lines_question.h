#pragma once
// The question before an imported file of JSON documents, one per line, goes into the editor as
// one JSON array of them.

#include <cstddef>
#include <functional>

class OverlayDialog;
class QWidget;

// Asks "This file holds N JSON documents, one per line." over the window of `anchor`; `openArray`
// runs on "Open as array". Cancel leaves the editor as it is.
OverlayDialog *askToOpenJsonLines(QWidget *anchor, std::size_t documents, std::function<void()> openArray);
