#include "screens/main_screen.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include "app_state.h"
#include "screens/screen_factory.h"
#include "theme.h"
#include "views/app_header.h"
#include "views/left_pane.h"
#include "views/welcome_panel.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"

namespace {

// How long the window's own error messages stay: they name files, so they get more time than
// the editor's short messages.
constexpr int kLongMessageMs = 8000;

// Shows the panel that the state asks for, keeping the one on screen when it already fits: the
// editor keeps what was typed across changes elsewhere, and the viewer of an entry is kept
// (and handed the entry anew) while the same entry stays selected.
class RightPane : public QWidget {
public:
    RightPane(const AppContext &app, QWidget *parent) : QWidget(parent), m_app(app)
    {
        setObjectName(QStringLiteral("RightPane"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, theme::color::surface);
        setPalette(p);
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        connect(&app.state, &AppState::changed, this, &RightPane::follow);
        follow();
    }

    [[nodiscard]] QWidget *panel() const
    {
        return m_panel;
    }

private:
    enum class Kind { none, welcome, editor, viewer };

    void follow()
    {
        const AppState &state = m_app.state;
        const EntryPtr &selected = state.selected();
        switch (state.view()) {
        case AppView::newJson:
            if (m_kind != Kind::editor)
                replace(Kind::editor, makeNewJsonPanel(m_app, this));
            return;
        case AppView::viewEntry:
            if (selected) {
                if (m_kind == Kind::viewer && m_entryId == selected->id()) {
                    refreshViewEntryPanel(m_panel, selected);
                } else {
                    replace(Kind::viewer, makeViewEntryPanel(m_app, selected, this));
                    m_entryId = selected->id();
                }
                return;
            }
            break;
        case AppView::welcome:
            break;
        }
        if (m_kind != Kind::welcome)
            replace(Kind::welcome, new WelcomePanel(m_app, this));
    }

    void replace(Kind kind, QWidget *panel)
    {
        if (m_panel) {
            // The old panel may be the sender of the change (the editor's close control), so it
            // leaves the window now and is deleted once its slot has returned.
            m_panel->hide();
            m_layout->removeWidget(m_panel);
            m_panel->setParent(nullptr);
            m_panel->deleteLater();
        }
        m_kind = kind;
        m_entryId.clear();
        m_panel = panel;
        m_layout->addWidget(panel);
        panel->show();
    }

    AppContext m_app;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_panel = nullptr;
    Kind m_kind = Kind::none;
    std::string m_entryId;
};

} // namespace

MainScreen::MainScreen(const AppContext &app, QWidget *parent) : QWidget(parent), m_app(app)
{
    setObjectName(QStringLiteral("MainScreen"));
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

    // Keyboard: Ctrl+N opens the editor for a new entry, Ctrl+F goes to the search field. Both
    // wait while a dialog covers the window.
    auto *newShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    connect(newShortcut, &QShortcut::activated, this, [this] {
        if (!OverlayDialog::topmost(this))
            m_app.state.showNew();
    });
    auto *findShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(findShortcut, &QShortcut::activated, this, [this] {
        if (!OverlayDialog::topmost(this))
            m_leftPane->focusSearch();
    });

    // The entries file's troubles are told in the window, on red.
    connect(&app.state, &AppState::writeFailed, this,
            [this](const QString &reason) { SnackBar::show(this, reason, SnackKind::error, kLongMessageMs); });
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
    return static_cast<RightPane *>(m_rightPane)->panel();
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
