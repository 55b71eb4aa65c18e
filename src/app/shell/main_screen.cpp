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
#include <QVBoxLayout>

#include "app_state.h"
#include "editor/discard_changes_dialog.h"
#include "editor/entry_editor_panel.h"
#include "entries/left_pane.h"
#include "file_io.h"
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

MainScreen::MainScreen(const AppContext &app, QWidget *parent) : QWidget(parent), m_app(app)
{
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
    // only once the file has been read; a file that cannot be read leaves the editor as it was.
    const QString first = paths.first();
    std::expected<ImportResult, ImportFailure> read = readImportFile(first);
    if (!read && read.error().encodings.isEmpty()) {
        SnackBar::show(this, read.error().message, SnackKind::error, kLongMessageMs);
    } else {
        m_app.state.leaveEditorThen([this, first, read = std::move(read)] {
            m_app.state.showNew();
            EntryEditorPanel *editor = m_rightPane->editor();
            if (!editor)
                return;
            if (read)
                editor->openImport(*read);
            else
                editor->importPath(first); // text in an unnamed encoding: the editor asks which
        });
    }
    if (paths.size() > 1) {
        QStringList others;
        for (qsizetype i = 1; i < paths.size(); ++i)
            others << QFileInfo(paths[i]).fileName();
        SnackBar::show(
            this, QStringLiteral("The editor holds one document at a time; not opened: %1").arg(others.join(u", ")),
            SnackKind::warning, kLongMessageMs);
    }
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
