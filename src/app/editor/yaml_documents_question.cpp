/*
 * Fills in the wording of a confirmation dialog and hands it `readAll`, which is moved into the
 * dialog because it runs after this function has returned. Nothing is converted here, and the
 * count serves only for the question's text.
 */
#include "editor/yaml_documents_question.h"

#include "theme.h"
#include "widgets/confirm_dialog.h"

OverlayDialog *askToReadAllDocuments(QWidget *anchor, std::size_t documents, std::function<void()> readAll)
{
    ConfirmTexts texts;
    texts.name = QStringLiteral("yamlDocumentsDialog");
    texts.title = QStringLiteral("Several YAML documents");
    texts.body = QStringLiteral("Read the %1 documents as an array?").arg(documents);
    texts.keep = QStringLiteral("Cancel");
    texts.keepTip = QStringLiteral("Leave the text as one document, which cannot be read (Escape)");
    texts.act = QStringLiteral("Read as array");
    texts.actTip = QStringLiteral("Convert every document, in order, into one JSON array");
    texts.actColor = theme::color::primary;
    return openConfirmDialog(anchor, texts, std::move(readAll));
}
