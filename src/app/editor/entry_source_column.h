#pragma once
// The entry editor's source side: the name field, the toolbar ("Paste JSON" or the source
// format, with Import file, Auto-fix and the action button), the offer to format a text with a
// very long line, and the code editor. It shows the source format it is given and says which
// button was pressed; the panel does the work.

#include <QWidget>

#include "core/format.h"

class CodeEditor;
class LongLineBar;
class ReadOnlySource;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QPushButton;
class QTimer;

class EntrySourceColumn : public QWidget {
    Q_OBJECT
public:
    explicit EntrySourceColumn(QWidget *parent = nullptr);

    [[nodiscard]] CodeEditor *editor() const
    {
        return m_editor;
    }
    [[nodiscard]] QLineEdit *nameField() const
    {
        return m_nameField;
    }

    // The read-only view that stands in for the editor while the source is too large for it.
    [[nodiscard]] ReadOnlySource *readOnlySource() const
    {
        return m_readOnlySource;
    }
    // Shows the read-only view in place of the editor, or the editor again.
    void showReadOnlySource(bool shown);

    // The caption, Auto-fix (JSON only) and the action button's label for `format`.
    void setSource(quorvel::Format format);
    // The files "Recent files" offers (newest first); none hides it.
    void setRecentFiles(const QStringList &paths);
    // Hides "Format to edit" until the next check (the text was just formatted).
    void hideLongLineBar();

signals:
    void importClicked();
    void autoFixClicked();
    // A file was chosen from "Recent files".
    void recentFileChosen(const QString &path);
    void actionClicked();
    // "Format to edit" was pressed.
    void formatToEditClicked();

private:
    void addNameField(class QVBoxLayout *column);
    QWidget *buildToolbar();
    void updateLongLineBar();

    quorvel::Format m_source = quorvel::Format::json;
    QLineEdit *m_nameField = nullptr;
    QLabel *m_toolbarCaption = nullptr;
    QPushButton *m_autoFixButton = nullptr;
    QToolButton *m_recentButton = nullptr;
    QMenu *m_recentMenu = nullptr;
    QPushButton *m_actionButton = nullptr;
    LongLineBar *m_longLineBar = nullptr;
    QTimer *m_longLineCheck = nullptr;
    CodeEditor *m_editor = nullptr;
    ReadOnlySource *m_readOnlySource = nullptr;
};
