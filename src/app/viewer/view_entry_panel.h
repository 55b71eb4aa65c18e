#pragma once
// The viewer of one saved entry, in the right pane: a header with the entry's name, its update
// time, Edit and Delete; a bar of format chips with Export and Copy; and the entry converted to
// the chosen format (JSON highlighted, the others plain, a failure in a red box).
//
// The right pane keeps one viewer per entry id and hands it the entry again after every change
// of the application state (setEntry); the viewer converts again only when the entry's id or JSON
// text differs from what it converted last, so the chosen format survives edits and redraws.

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app_context.h"
#include "app_state.h"
#include "core/entries/entry_time.h"
#include "core/formats/format_converter.h"
#include "core/query/normalized_path.h"
#include "jobs/large_text.h"
#include "textview/prepared_text.h"
#include "tree/json_tree_model.h"

class EntrySchemaVerdict;
struct SchemaPathStep;
class JobRunner;
class OverlayDialog;
class QueryBar;
class ViewEntryContent;
class ViewEntryFormatBar;
class ViewEntryHeader;
struct ViewConversion;

struct ViewEntryOptions {
    // "Now" for the header's update time.
    quorvel::Clock clock = quorvel::systemNow;
    // How long "Copied!" and "Saved!" stay, in milliseconds.
    int confirmationMs = 2000;
    // Entries whose JSON text has at least this many bytes are converted and highlighted off the
    // user-interface thread, with a progress indicator meanwhile; smaller ones at once.
    qsizetype backgroundFromBytes = kLargeText;
};

class ViewEntryPanel : public QWidget {
    Q_OBJECT
public:
    // The edit dialog's size in logical pixels (smaller when the window is).
    static constexpr QSize kEditDialogSize{1100, 700};

    ViewEntryPanel(const AppContext &app, EntryPtr entry, QWidget *parent = nullptr, ViewEntryOptions options = {});
    ~ViewEntryPanel() override;

    // Draws the panel again for `entry`: its name and update time, and a new conversion when its
    // id or JSON text differs from the last converted.
    void setEntry(const EntryPtr &entry);

    [[nodiscard]] const EntryPtr &entry() const
    {
        return m_entry;
    }
    [[nodiscard]] quorvel::Format format() const
    {
        return m_format;
    }
    // The entry converted to format(); none while converting or after a failure. The text is
    // decoded for each call: hasOutput() asks without it.
    [[nodiscard]] std::optional<QString> output() const;
    [[nodiscard]] bool hasOutput() const
    {
        return m_output != nullptr;
    }
    // The full text of the last failure; none otherwise.
    [[nodiscard]] const std::optional<QString> &error() const
    {
        return m_error;
    }
    [[nodiscard]] bool isConverting() const
    {
        return m_converting;
    }
    [[nodiscard]] bool isSaved() const
    {
        return m_saved;
    }

    [[nodiscard]] ViewEntryHeader *header() const
    {
        return m_header;
    }
    [[nodiscard]] ViewEntryFormatBar *formatBar() const
    {
        return m_formatBar;
    }
    [[nodiscard]] ViewEntryContent *content() const
    {
        return m_content;
    }
    [[nodiscard]] QueryBar *queryBar() const
    {
        return m_queryBar;
    }
    // The verdict of the schema chosen for the entry (hidden without one).
    [[nodiscard]] EntrySchemaVerdict *schemaVerdict() const
    {
        return m_schemaVerdict;
    }
    // The open edit dialog, or null.
    [[nodiscard]] OverlayDialog *editDialog() const;

    // What the controls do (also called by them).
    void chooseFormat(quorvel::Format format);
    // Shows a JSON entry as a tree (true) or as text (false).
    void chooseTreeMode(bool tree);
    // Opens the query bar over a JSON entry (Ctrl+J, the "Query" button).
    void openQuery();
    // Shows `node` of the tree in the text view: switches to "Text" and selects its value.
    void showNodeAsText(quorvel::tree::JsonTree::NodeId node);
    void exportOutput();
    void openEditor();
    void confirmDelete();
    // Asks what to compare the entry with, then shows the comparison.
    void openCompare();

signals:
    // A conversion's result (output or failure) is on screen.
    void converted();

private:
    void convert();
    void apply(ViewConversion result);
    void buildTree();
    [[nodiscard]] bool showsTree() const
    {
        return m_treeMode && m_format == quorvel::Format::json;
    }
    void showState();
    // Selects the query match of `row` in the tree or the text on screen.
    void showMatch(int row);
    // Shows the value at fault of a schema error (`path` of SchemaPathStep) selected in the JSON text.
    void showSchemaErrorAt(const std::vector<SchemaPathStep> &path, bool focus);
    void showChosenMatch();
    // Selects the value at `path` in the text view.
    void selectInText(std::span<const quorvel::query::PathElement> path);
    void selectNodeInText(quorvel::tree::JsonTree::NodeId node);
    // The index of the JSON text on screen: the tree's own when the texts agree.
    [[nodiscard]] JsonTreeDocumentPtr shownTextIndex();

    AppContext m_app;
    EntryPtr m_entry;
    ViewEntryOptions m_options;

    quorvel::Format m_format = quorvel::Format::json;
    bool m_saved = false;
    PreparedTextPtr m_output;
    std::optional<QString> m_error;
    bool m_converting = false;
    bool m_treeMode = false;
    JsonTreeDocumentPtr m_tree; // the entry's JSON as a tree, once built
    std::optional<QString> m_treeError;
    // A tree node to select in the text once its conversion has arrived.
    std::optional<quorvel::tree::JsonTree::NodeId> m_pendingTextNode;
    // The index of the text on screen and that text.
    JsonTreeDocumentPtr m_shownTextIndex;
    PreparedTextPtr m_shownTextIndexOf;
    // What was converted last: the entry's id and its JSON text.
    std::string m_convertedId;
    std::shared_ptr<const std::string> m_convertedJson;
    // Runs the conversions; only the latest one's result is shown when several ran.
    JobRunner *m_jobs = nullptr;
    JobRunner *m_treeJobs = nullptr; // its own runner: a tree and a text are built side by side

    ViewEntryHeader *m_header = nullptr;
    ViewEntryFormatBar *m_formatBar = nullptr;
    QueryBar *m_queryBar = nullptr;
    EntrySchemaVerdict *m_schemaVerdict = nullptr;
    ViewEntryContent *m_content = nullptr;
    QPointer<OverlayDialog> m_editDialog;
};
