#pragma once
// The entry editor's source when it is too large for the text field to hold well: the text shown
// read-only in a view that lays out only the lines on screen (it opens at once and takes little
// more memory than the text), under a bar that says so and offers "Edit", with what putting the
// text into the editor would cost. The panel validates, converts and saves this text as it would
// the editor's. The view shows the very text it is given (for a file, its UTF-8 bytes), which the
// panel's work and the preview share.

#include <QFrame>
#include <QString>
#include <optional>
#include <utility>

#include "core/format.h"
#include "jobs/shared_text.h"
#include "textview/prepared_text.h"

class JobRunner;
class ReadOnlyTextView;
class QLabel;
class QPushButton;

class ReadOnlySource final : public QFrame {
    Q_OBJECT
public:
    // Texts of this many characters or more open here rather than in the text field, when they
    // come from a file: the text field needs about 20 bytes of memory and 0.3 s per megabyte.
    static constexpr qsizetype kReadOnlyFrom = qsizetype{2} * 1024 * 1024;

    explicit ReadOnlySource(QWidget *parent = nullptr);

    // Shows `text` (prepared for display off the UI thread when large).
    void setText(const SharedText &text, quorvel::Format format);
    // The preview of a document already pretty is this very text: when `prepared` is this text
    // in this format, the two share one preparation (one index of its lines), the source's own
    // once it is ready (`prepared` is replaced by it), else `prepared`.
    void sharePreparation(PreparedTextPtr &prepared);
    // Colours the text for another format.
    void setFormat(quorvel::Format format);
    // Drops the text.
    void clear();
    [[nodiscard]] const SharedText &text() const
    {
        return m_text;
    }
    [[nodiscard]] ReadOnlyTextView *view() const
    {
        return m_view;
    }
    // Puts the caret at a 1-based line and column (as the editor would show an error), once the
    // text is ready to show.
    void showPosition(int line, int column);

    // What "Edit" costs for a text of `characters`: the sentence the bar shows.
    [[nodiscard]] static QString editCost(qsizetype characters);

signals:
    // "Edit" was pressed: the owner puts the text into the editor.
    void editRequested();

private:
    void prepare();

    SharedText m_text;
    quorvel::Format m_format = quorvel::Format::json;
    QLabel *m_note = nullptr;
    QPushButton *m_edit = nullptr;
    ReadOnlyTextView *m_view = nullptr;
    JobRunner *m_jobs = nullptr;
    std::optional<std::pair<int, int>> m_pendingPosition;
};
