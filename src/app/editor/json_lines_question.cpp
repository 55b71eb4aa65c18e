/*
 * Fills in the texts of a confirm dialog that says how many documents the file holds, and hands
 * `openArray` on as what the dialog runs when the user agrees.
 */
#include "editor/json_lines_question.h"

#include "theme.h"
#include "widgets/confirm_dialog.h"

OverlayDialog *askToOpenJsonLines(QWidget *anchor, std::size_t documents, std::function<void()> openArray)
{
    ConfirmTexts texts;
    texts.name = QStringLiteral("jsonLinesDialog");
    texts.title = QStringLiteral("Several JSON documents");
    texts.body =
        QStringLiteral("This file holds %1 JSON documents, one per line.\nOpen them as an array?").arg(documents);
    texts.keep = QStringLiteral("Cancel");
    texts.keepTip = QStringLiteral("Leave the editor as it is (Escape)");
    texts.act = QStringLiteral("Open as array");
    texts.actTip = QStringLiteral("Put every line's document, in order, into one JSON array in the editor");
    texts.actColor = theme::color::primary;
    // Moved from here on, so `openArray` must not be used after this call.
    return openConfirmDialog(anchor, texts, std::move(openArray));
}
