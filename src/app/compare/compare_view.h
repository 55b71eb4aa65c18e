#pragma once
// The compare view, shown as an in-window dialog: two documents side by side as pretty JSON,
// the changed lines coloured by what happened to them, both scrolling together; "N
// differences", the previous and next difference (Shift+F7, F7), the list of differences that
// jumps to each, and the JSON Patch to copy or export. Large documents are compared on a
// worker thread while a progress indicator turns.

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <memory>
#include <optional>

#include "app_context.h"
#include "compare/compare_result.h"
#include "jobs/job_result.h"
#include "jobs/large_text.h"

class CopyButton;
class DiffTextView;
class DifferenceListModel;
class JobRunner;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeView;

struct CompareOptions {
    // Documents of at least this many bytes together are compared off the UI thread.
    qsizetype backgroundFromBytes = kLargeText;
    // How long "Saved!" and "Copied!" stay, in milliseconds.
    int confirmationMs = 2000;
};

class CompareView : public QWidget {
    Q_OBJECT
public:
    // The dialog's largest size in logical pixels.
    static constexpr QSize kDialogSize{1100, 700};

    CompareView(const AppContext &app, CompareSide left, CompareSide right, CompareMode mode,
                QWidget *parent = nullptr, CompareOptions options = {});
    ~CompareView() override;

    // Opens the view as a dialog over the window that holds `anchor`.
    static CompareView *openDialog(QWidget *anchor, const AppContext &app, CompareSide left, CompareSide right,
                                   CompareMode mode, CompareOptions options = {});

    [[nodiscard]] bool isComparing() const
    {
        return m_comparing;
    }
    // The comparison on screen, or null while comparing or after a failure.
    [[nodiscard]] const std::shared_ptr<const CompareResult> &result() const
    {
        return m_result;
    }
    [[nodiscard]] const std::optional<QString> &error() const
    {
        return m_error;
    }
    // The difference shown last (its row), or -1.
    [[nodiscard]] int currentDifference() const
    {
        return m_current;
    }
    [[nodiscard]] QString countText() const;

    [[nodiscard]] DiffTextView *leftView() const
    {
        return m_leftView;
    }
    [[nodiscard]] DiffTextView *rightView() const
    {
        return m_rightView;
    }
    [[nodiscard]] QTreeView *differenceList() const
    {
        return m_list;
    }
    [[nodiscard]] QPushButton *previousButton() const
    {
        return m_previous;
    }
    [[nodiscard]] QPushButton *nextButton() const
    {
        return m_next;
    }
    [[nodiscard]] CopyButton *copyPatchButton() const
    {
        return m_copyPatch;
    }
    [[nodiscard]] QPushButton *exportPatchButton() const
    {
        return m_exportPatch;
    }

    // What the controls and keys do.
    void showDifference(int row);
    void nextDifference();
    void previousDifference();
    void exportPatch();

signals:
    // The comparison's result or failure is on screen.
    void compared();

private:
    QWidget *buildToolbar(QWidget *body);
    QWidget *buildContent(QWidget *body);
    void compare();
    void apply(JobResult<CompareResult> result);
    void showState();
    // The other view follows `top`, the top line of the one the user scrolled.
    void follow(DiffTextView *to, bool fromLeft, int top);
    void setSaved(bool saved);

    AppContext m_app;
    CompareSide m_leftSide;
    CompareSide m_rightSide;
    CompareMode m_mode;
    CompareOptions m_options;
    JobRunner *m_jobs = nullptr;

    bool m_comparing = false;
    std::shared_ptr<const CompareResult> m_result;
    std::optional<QString> m_error;
    int m_current = -1;
    bool m_syncing = false; // one view follows the other: it must not lead back

    QLabel *m_count = nullptr;
    QLabel *m_position = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_exportPatch = nullptr;
    CopyButton *m_copyPatch = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_errorText = nullptr;
    DiffTextView *m_leftView = nullptr;
    DiffTextView *m_rightView = nullptr;
    QTreeView *m_list = nullptr;
    DifferenceListModel *m_model = nullptr;
};
