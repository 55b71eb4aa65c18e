#pragma once
// Choosing what to compare a saved entry with: another saved entry (listed by name, newest
// first), a file in any of the five formats, or the text on the clipboard. Shown as an
// in-window dialog that closes itself once a side is chosen.

#include <QWidget>
#include <functional>

#include "app_context.h"
#include "app_state.h"
#include "compare/compare_result.h"

class QLabel;
class QListWidget;
class QPushButton;

class CompareChooser : public QWidget {
    Q_OBJECT
public:
    // Called with the chosen side after the chooser's dialog has closed.
    using Chosen = std::function<void(CompareSide)>;

    CompareChooser(const AppContext &app, EntryPtr entry, Chosen chosen, QWidget *parent = nullptr);

    static CompareChooser *openDialog(QWidget *anchor, const AppContext &app, EntryPtr entry, Chosen chosen);

    [[nodiscard]] QListWidget *entryList() const
    {
        return m_entries;
    }
    [[nodiscard]] QPushButton *compareButton() const
    {
        return m_compare;
    }
    [[nodiscard]] QPushButton *fileButton() const
    {
        return m_file;
    }
    [[nodiscard]] QPushButton *clipboardButton() const
    {
        return m_clipboard;
    }
    // Why the last file or clipboard could not be used; empty otherwise.
    [[nodiscard]] QString message() const;

    void chooseEntry(int row);
    void chooseFile();
    void chooseClipboard();

private:
    void choose(CompareSide side);
    void tell(const QString &message);

    AppContext m_app;
    EntryPtr m_entry;
    Chosen m_chosen;
    quorvel::EntryList m_others;

    QListWidget *m_entries = nullptr;
    QPushButton *m_compare = nullptr;
    QPushButton *m_file = nullptr;
    QPushButton *m_clipboard = nullptr;
    QLabel *m_message = nullptr;
};
