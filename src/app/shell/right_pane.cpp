#include "shell/right_pane.h"

#include <QVBoxLayout>

#include "app_state.h"
#include "editor/code_editor.h"
#include "editor/entry_editor_panel.h"
#include "shell/welcome_panel.h"
#include "theme.h"
#include "viewer/view_entry_panel.h"
#include "widgets/snack_bar.h"

RightPane::RightPane(const AppContext &app, QWidget *parent) : QWidget(parent), m_app(app)
{
    setObjectName(QStringLiteral("RightPane"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, theme::color::surface);
    setPalette(p);
    // Messages stay on this side of the window, off the saved-entries pane.
    SnackBar::setArea(this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&app.state, &AppState::changed, this, &RightPane::follow);
    follow();
}

void RightPane::follow()
{
    const AppState &state = m_app.state;
    switch (state.view()) {
    case AppView::newJson:
        showEditor();
        return;
    case AppView::viewEntry:
        if (state.selected()) {
            showViewer(state.selected());
            return;
        }
        break;
    case AppView::welcome:
        break;
    }
    showWelcome();
}

void RightPane::showEditor()
{
    if (m_editor)
        return;
    auto *editor = new EntryEditorPanel(m_app, {}, {}, this);
    replace(editor);
    m_editor = editor;
    connect(editor, &EntryEditorPanel::saved, this, &RightPane::entrySaved);
    // New (Ctrl+N) or a file handed over: the user types next.
    editor->editor()->setFocus(Qt::OtherFocusReason);
    // Whatever would replace the editor asks first when its work would be lost.
    m_app.state.setEditorGuard(editor,
                               [editor](std::function<void()> proceed) { editor->confirmDiscard(std::move(proceed)); });
}

void RightPane::showViewer(const EntryPtr &entry)
{
    if (m_viewer && m_viewedId == entry->id()) {
        m_viewer->setEntry(entry);
        return;
    }
    auto *viewer = new ViewEntryPanel(m_app, entry, this);
    replace(viewer);
    m_viewer = viewer;
    m_viewedId = entry->id();
}

void RightPane::showWelcome()
{
    if (m_panel && !m_editor && !m_viewer)
        return;
    replace(new WelcomePanel(m_app, this));
}

void RightPane::replace(QWidget *panel)
{
    if (m_editor)
        m_app.state.setEditorGuard(nullptr, {});
    if (m_panel) {
        // The old panel may be the sender of the change (the editor's close control), so it
        // leaves the window now and is deleted once its slot has returned.
        m_panel->hide();
        m_layout->removeWidget(m_panel);
        m_panel->setParent(nullptr);
        m_panel->deleteLater();
    }
    m_editor = nullptr;
    m_viewer = nullptr;
    m_viewedId.clear();
    m_panel = panel;
    m_layout->addWidget(panel);
    panel->show();
}
