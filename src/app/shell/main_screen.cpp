#include "shell/main_screen.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

#include "app_state.h"
#include "editor/discard_changes_dialog.h"
#include "editor/entry_editor_panel.h"
#include "entries/left_pane.h"
#include "file_io.h"
#include "jobs/job_runner.h"
#include "jobs/large_text.h"
#include "shell/app_header.h"
#include "shell/right_pane.h"
#include "shell/unreadable_file_notice.h"
#include "theme.h"
#include "widgets/focus_ring.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"

namespace {

// How long the window's own error messages stay: they name files, so they get more time than
// the editor's short messages.
constexpr int kLongMessageMs = 8000;
// A read that has not ended by then says how far it got, with Cancel.
constexpr int kReadNoticeAfterMs = 400;

// The local files among dropped addresses.
QStringList localFiles(const QMimeData *data)
{
    // Read once: each read may ask the program the drag comes from again.
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    QStringList files;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

} // namespace

MainScreen::MainScreen(const AppContext &app, QWidget *parent)
    : QWidget(parent), m_app(app), m_reads(new JobRunner(this)), m_readProgress(new QTimer(this))
{
    connect(m_readProgress, &QTimer::timeout, this, &MainScreen::showReadProgress);
    setObjectName(QStringLiteral("MainScreen"));
    setAcceptDrops(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new AppHeader(app, this);
    column->addWidget(m_header);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_leftPane = new LeftPane(app, this);
    m_leftPane->setFixedWidth(kLeftPaneWidth);
    row->addWidget(m_leftPane);
    m_rightPane = new RightPane(app, this);
    row->addWidget(m_rightPane, 1);
    column->addLayout(row, 1);
    new FocusRing(this);
    // After a save the focus goes to the saved entry in the list.
    connect(m_rightPane, &RightPane::entrySaved, m_leftPane, &LeftPane::focusList);

    // Keyboard: Ctrl+N opens the editor for a new entry, Ctrl+Shift+F goes to the search field,
    // and so does Ctrl+F unless the editor or a text view has the focus (it finds in them then).
    // All wait while a dialog covers the window.
    auto *newShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    connect(newShortcut, &QShortcut::activated, this, [this] {
        if (!OverlayDialog::topmost(this))
            m_app.state.showNew();
    });
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)}) {
        auto *findShortcut = new QShortcut(keys, this);
        connect(findShortcut, &QShortcut::activated, this, [this] {
            if (!OverlayDialog::topmost(this))
                m_leftPane->focusSearch();
        });
    }

    // The entries file's troubles are told in the window: an unreadable file at once, so that
    // the empty list is not taken for lost entries; failed writes on red.
    connect(&app.state, &AppState::loadFailed, this, [this](const QString &problem) {
        openUnreadableFileNotice(this, m_app.platform, m_app.state.entriesFile(), problem);
    });
    // The entries stay in memory, marked "Not saved"; the next change writes them again, and so
    // does "Try again".
    connect(&app.state, &AppState::writeFailed, this, [this](const QString &reason) {
        m_writeError = SnackBar::show(this, reason, SnackKind::error, kLongMessageMs,
                                      {QStringLiteral("Try again"), QStringLiteral("Write the entries file again"),
                                       [state = &m_app.state] { state->retryWrite(); }});
    });
    connect(&app.state, &AppState::mergedWithFile, this, [this] {
        SnackBar::show(this,
                       QStringLiteral("Another program changed the entries file; its entries were merged with "
                                      "this window's."),
                       SnackKind::success, kLongMessageMs);
    });
    connect(&app.state, &AppState::written, this, [this] {
        if (m_writeError)
            m_writeError->dismiss();
    });
    // Files waiting their turn open once the editor has been left (saved, cancelled), after the
    // right pane has followed the change.
    connect(&app.state, &AppState::changed, this, [this] {
        if (!m_nextFiles.isEmpty())
            QTimer::singleShot(0, this, &MainScreen::openNextFile);
    });
    connect(&app.state, &AppState::unreadableFileKept, this, [this](const QString &path) {
        SnackBar::show(this,
                       QStringLiteral("The entries file could not be read. It was kept as %1 and a new "
                                      "file was started.")
                           .arg(path),
                       SnackKind::error, kLongMessageMs);
    });
}

QWidget *MainScreen::rightPanel() const
{
    return m_rightPane->panel();
}

void MainScreen::setUpWindow()
{
    setWindowTitle(QStringLiteral("Quorvel"));
    setMinimumSize(860, 560);
    setWindowState(Qt::WindowNoState);
    resize(1200, 780);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void MainScreen::openFiles(const QStringList &paths)
{
    if (paths.isEmpty() || OverlayDialog::topmost(this))
        return;
    // The first file replaces the editor's text: unsaved work there is asked about first, but
    // only once the file has been read (on a worker thread when it is large); a file that
    // cannot be read leaves the editor as it was.
    const QString first = paths.first();
    const QFileInfo info(first);
    const qsizetype size = info.isFile() ? qsizetype(std::min(info.size(), kMaxImportBytes)) : 0;
    using Read = std::expected<ImportResult, ImportFailure>;
    // A later file replaces one still being read: that read stops.
    if (m_read)
        m_read->requestStop();
    endRead();
    if (size >= kLargeText) {
        m_read = std::make_shared<JobControl>();
        m_readName = info.fileName();
        m_readProgress->start(kReadNoticeAfterMs);
    }
    m_reads->runLatest<Read>(
        size, m_read, [first] { return readImportFile(first); },
        [this, first](JobResult<Read> result) {
            endRead();
            if (!result) {
                SnackBar::show(this, result.error().message, SnackKind::error, kLongMessageMs);
                return;
            }
            Read &read = *result;
            if (!read && read.error().encodings.isEmpty()) {
                SnackBar::show(this, read.error().message, SnackKind::error, kLongMessageMs);
                return;
            }
            m_app.state.leaveEditorThen([this, first, read = std::move(read)] {
                // A cancelled open goes back to what the window showed before it.
                const AppView before = m_app.state.view();
                const EntryPtr selected = m_app.state.selected();
                m_app.state.showNew();
                EntryEditorPanel *editor = m_rightPane->editor();
                if (!editor)
                    return;
                std::function<void()> onCancelled;
                if (before != AppView::newJson) {
                    onCancelled = [state = &m_app.state, before, selected] {
                        if (before == AppView::viewEntry && selected)
                            state->selectEntry(selected);
                        else
                            state->showWelcome();
                    };
                }
                if (read)
                    editor->openImport(*read, std::move(onCancelled));
                else
                    editor->importPath(first); // text in an unnamed encoding: the editor asks which
            });
        });
    // The editor holds one document: the others wait their turn (a later request replaces them).
    m_nextFiles = paths.mid(1);
    if (!m_nextFiles.isEmpty()) {
        QStringList names;
        for (const QString &path : std::as_const(m_nextFiles))
            names << QFileInfo(path).fileName();
        SnackBar::show(this,
                       QStringLiteral("Opens next, once this one is saved or closed: %1").arg(names.join(u", ")),
                       SnackKind::success, kLongMessageMs);
    }
}

void MainScreen::showReadProgress()
{
    if (!m_read)
        return;
    m_readProgress->setInterval(100);
    const std::optional<int> percent = m_read->percent();
    const QString text = percent ? QStringLiteral("Reading %1… %2%").arg(m_readName).arg(*percent)
                                 : QStringLiteral("Reading %1…").arg(m_readName);
    if (m_readNotice) {
        m_readNotice->setText(text);
        return;
    }
    m_readNotice = SnackBar::show(this, text, SnackKind::success, std::numeric_limits<int>::max(),
                                  {QStringLiteral("Cancel"), QStringLiteral("Stop reading %1").arg(m_readName), [this] {
                                       if (!m_read)
                                           return;
                                       m_read->requestStop();
                                       m_reads->supersede();
                                       const QString name = m_readName;
                                       endRead();
                                       SnackBar::show(this, QStringLiteral("Opening %1 was cancelled.").arg(name),
                                                      SnackKind::warning);
                                   }});
}

void MainScreen::endRead()
{
    m_read.reset();
    m_readProgress->stop();
    if (m_readNotice)
        m_readNotice->dismiss();
}

void MainScreen::openNextFile()
{
    if (m_nextFiles.isEmpty() || m_app.state.view() == AppView::newJson || OverlayDialog::topmost(this))
        return;
    openFiles(std::exchange(m_nextFiles, {}));
}

void MainScreen::bringToFront()
{
    QWidget *top = window();
    if (top->isMinimized())
        top->showNormal();
    top->raise();
    top->activateWindow();
}

void MainScreen::closeEvent(QCloseEvent *event)
{
    QList<EntryEditorPanel *> unsaved;
    for (EntryEditorPanel *editor : findChildren<EntryEditorPanel *>()) {
        if (editor->hasUnsavedChanges())
            unsaved << editor;
    }
    if (unsaved.isEmpty() || m_closeAgreed) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    // One question for every open editor; a second close while it is open changes nothing.
    if (OverlayDialog *top = OverlayDialog::topmost(this);
        top && top->content()->objectName() == QStringLiteral("discardChangesDialog"))
        return;
    askToDiscardChanges(unsaved.last(), [this] {
        m_closeAgreed = true;
        window()->close();
    });
}

void MainScreen::dragEnterEvent(QDragEnterEvent *event)
{
    if (!localFiles(event->mimeData()).isEmpty() && !OverlayDialog::topmost(this))
        event->acceptProposedAction();
}

void MainScreen::dropEvent(QDropEvent *event)
{
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    openFiles(files);
}
