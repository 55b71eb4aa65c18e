#pragma once
// The right side of the window: the welcome panel, the editor for a new entry or the viewer of
// the selected entry, as the application state says.

#include <QWidget>
#include <string>

#include "app_context.h"
#include "app_state.h"

class EntryEditorPanel;
class QVBoxLayout;
class ViewEntryPanel;

// Keeps the panel on screen when it already fits: the editor keeps what was typed across
// changes elsewhere, and the viewer of an entry is kept (and handed the entry anew) while the
// same entry stays selected.
class RightPane : public QWidget {
    Q_OBJECT
public:
    RightPane(const AppContext &app, QWidget *parent = nullptr);

    // The panel shown now.
    [[nodiscard]] EntryEditorPanel *editor() const
    {
        return m_editor;
    }
    [[nodiscard]] QWidget *panel() const
    {
        return m_panel;
    }

signals:
    // The editor saved its entry (the viewer of the entry may have taken its place).
    void entrySaved();

private:
    void follow();
    void showEditor();
    void showViewer(const EntryPtr &entry);
    void showWelcome();
    void replace(QWidget *panel);

    AppContext m_app;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_panel = nullptr;
    // Set while the panel is the editor or the viewer; they die with the panel.
    EntryEditorPanel *m_editor = nullptr;
    ViewEntryPanel *m_viewer = nullptr;
    std::string m_viewedId;
};
