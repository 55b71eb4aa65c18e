#pragma once
// The main window's content: the header across the top, the saved-entries pane on the left and
// the right pane, which shows the welcome panel, the editor or the viewer as the state says.

#include <QPointer>
#include <QWidget>

#include "app_context.h"

#include "jobs/job_control.h"

class AppHeader;
class JobRunner;
class LeftPane;
class RightPane;
class SnackBar;
class QTimer;

class MainScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLeftPaneWidth = 240;

    explicit MainScreen(const AppContext &app, QWidget *parent = nullptr);

    [[nodiscard]] LeftPane *leftPane() const
    {
        return m_leftPane;
    }
    // The panel the right pane shows now.
    [[nodiscard]] QWidget *rightPanel() const;

    // Applies the start-up window options: title, size, minimum size, centred, normal state.
    void setUpWindow();

    // Opens files given on the command line or dropped on the window: the first goes into the
    // editor as its import would; the editor holds one document, so the others are named in a
    // message and open in turn, each once the editor has been left (saved or cancelled).
    void openFiles(const QStringList &paths);
    // Shows the window in front of the others (a later start handed over to this one).
    void bringToFront();

protected:
    // Closing the window asks first when an editor holds unsaved work.
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    AppContext m_app;
    AppHeader *m_header = nullptr;
    LeftPane *m_leftPane = nullptr;
    RightPane *m_rightPane = nullptr;
    // Set once the user chose to discard unsaved work and close.
    bool m_closeAgreed = false;
    void openNextFile();

    // The files given together with the one in the editor, to open after it.
    QStringList m_nextFiles;
    // Reads the file to open (a large one on a worker thread).
    JobRunner *m_reads = nullptr;
    // The read of a large file in progress: a read that takes a while says how far it got, on a
    // message with Cancel.
    void showReadProgress();
    void endRead();
    JobControlPtr m_read;
    QString m_readName;
    QPointer<SnackBar> m_readNotice;
    QTimer *m_readProgress = nullptr;
    // The message of the last failed write, dismissed when a later write goes through.
    QPointer<SnackBar> m_writeError;
};
