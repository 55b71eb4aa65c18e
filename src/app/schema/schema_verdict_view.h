#pragma once
// The verdict of a schema check, as the editor and the viewer show it: "Valid JSON · matches
// NAME", or "N schema errors" with the list of them (line, column and message where the
// document's text places them), or a fault of the schema itself, which says nothing about the
// document. Choosing an error says which; the host shows its place.

#include <QWidget>

#include "schema/schema_check.h"

class Badge;
class QListWidget;

class SchemaVerdictView : public QWidget {
    Q_OBJECT
public:
    explicit SchemaVerdictView(QWidget *parent = nullptr);

    // Shows `verdict` (none hides the view). `validText` opens the badge of a document that
    // matches: "Valid JSON" or "Converted to JSON".
    void showVerdict(const SchemaVerdictPtr &verdict, const QString &validText = QStringLiteral("Valid JSON"));
    [[nodiscard]] const SchemaVerdictPtr &verdict() const
    {
        return m_verdict;
    }
    // Whether the view stands in for the document's own status badge (it says whether the
    // document is valid too): true unless the schema itself is at fault.
    [[nodiscard]] bool speaksForDocument() const;

    [[nodiscard]] QListWidget *errorList() const
    {
        return m_list;
    }
    // The text of the badge shown, or an empty text.
    [[nodiscard]] QString statusText() const;

signals:
    // An error of the list was made current (`focus` false) or activated (true: Enter, a double
    // click, or a click on the count).
    void errorChosen(int index, bool focus);

private:
    SchemaVerdictPtr m_verdict;
    Badge *m_matchBadge = nullptr;
    Badge *m_errorsBadge = nullptr;
    Badge *m_faultBadge = nullptr;
    QListWidget *m_list = nullptr;
};

// "1 schema error", "N schema errors", "1000+ schema errors" when the check stopped counting.
[[nodiscard]] QString schemaErrorCountText(const SchemaVerdict &verdict);
