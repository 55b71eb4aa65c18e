#pragma once
// The question before reading a YAML stream of several documents as one JSON array of them.

#include <cstddef>
#include <functional>

class OverlayDialog;
class QWidget;

// Asks "Read the N documents as an array?" over the window of `anchor`; `readAll` runs on yes.
OverlayDialog *askToReadAllDocuments(QWidget *anchor, std::size_t documents, std::function<void()> readAll);
