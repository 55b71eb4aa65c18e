#pragma once
// The one shared, observable state of the program: the saved entries, the selected entry, the
// right pane's panel and whether the entries file is still loading. Every operation ends with
// one changed() signal; the saved-entries pane and the right pane observe it, other screens
// call the operations.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/entries/entry_time.h"
#include "core/entries/json_entry.h"

namespace quorvel {
class SearchIndex;
class StorageService;
struct LoadResult;
} // namespace quorvel

class PlatformServices;
struct PreparedText;
class QFileSystemWatcher;
class QTimer;

// Which panel the right pane shows.
enum class AppView { welcome, newJson, viewEntry };

using EntryPtr = std::shared_ptr<quorvel::JsonEntry>;

class AppState : public QObject {
    Q_OBJECT
public:
    // Called on the user-interface thread when a write has ended: `error` is empty on success,
    // otherwise the reason for the user.
    using WriteDone = std::function<void(const QString &error)>;

    // Starts loading the entries file at `entriesFile` off the user-interface thread at once.
    // `clock` is "now" for new entries (tests pin it).
    explicit AppState(const QString &entriesFile, QObject *parent = nullptr, quorvel::Clock clock = quorvel::systemNow);
    // Waits for writes still running, so that no change is lost at exit.
    ~AppState() override;

    // <documents>/Quorvel/quorvel_entries.json.
    [[nodiscard]] static QString defaultEntriesFile(PlatformServices &platform);

    [[nodiscard]] const quorvel::EntryList &entries() const
    {
        return m_entries;
    }
    [[nodiscard]] const EntryPtr &selected() const
    {
        return m_selected;
    }
    [[nodiscard]] AppView view() const
    {
        return m_view;
    }
    [[nodiscard]] bool isLoading() const
    {
        return m_loading;
    }
    [[nodiscard]] QString entriesFile() const
    {
        return m_entriesFile;
    }
    // Why the entry with `id` exists only in memory (the write that should have stored it
    // failed); none when it is on disk or being written.
    [[nodiscard]] std::optional<QString> notSavedReason(const std::string &id) const;
    [[nodiscard]] bool hasNotSavedEntries() const
    {
        return !m_notSaved.empty();
    }
    // True while a write of the entries file is running.
    [[nodiscard]] bool isWriting() const
    {
        return m_writesRunning > 0;
    }

    // The deep-search index built for the loaded entries while they were loading, so that the
    // first search is as quick as the next ones. Handed out once; null before the load ends.
    [[nodiscard]] std::shared_ptr<quorvel::SearchIndex> takeSearchIndex();

    // A new entry made now that takes no id already in the list (for the editor's save).
    [[nodiscard]] EntryPtr createEntry(const QString &name, const QString &rawJson) const;
    // The same with the JSON text already in UTF-8 (a large text, converted off the UI thread).
    [[nodiscard]] EntryPtr createEntry(const QString &name, std::string rawJson) const;
    // The same with a UTF-8 text shared with others that hold it (the editor's preview).
    [[nodiscard]] EntryPtr createEntry(const QString &name, std::shared_ptr<const std::string> rawJson) const;

    // The editor in the right pane guards its unsaved work: whatever would replace it (another
    // entry selected, a file handed over) goes through leaveEditorThen(), which runs `proceed`
    // at once when no guard is set or its owner is gone, and otherwise lets the guard ask first.
    using LeaveGuard = std::function<void(std::function<void()> proceed)>;
    void setEditorGuard(QObject *owner, LeaveGuard guard);
    void leaveEditorThen(std::function<void()> proceed);

    void showWelcome();
    void showNew();
    void selectEntry(const EntryPtr &entry);
    // Puts `entry` in place of the entry with its id (an edited entry keeps its position) or at
    // the top and writes the file; once the write went through, selects the entry, shows the
    // viewer (unless `showSaved` says no by then, or `context` is gone) and notifies. A failed
    // write keeps the change in memory, leaves the selection and view as they were, sends no
    // notification, emits writeFailed and passes the reason to `done`. Made while the file is
    // still loading, it waits for the load. `done` runs only while `context` (when given) still
    // exists.
    void saveEntry(const EntryPtr &entry, QObject *context = nullptr, WriteDone done = {},
                   std::function<bool()> showSaved = {});
    // Removes every entry with `id`; when it was selected, selects the new top entry or shows
    // the welcome panel; writes the file and then notifies (failures as for saveEntry).
    // `id` is taken by value: a reference into the removed entry would dangle.
    void deleteEntry(std::string id, QObject *context = nullptr, WriteDone done = {});
    // Writes the list again after a failed write ("Try again"); the next save or delete does too.
    void retryWrite();

    // The editor hands over the display-ready pretty text of what it saved, so that the viewer
    // shows a large entry without printing and preparing it again. One is kept, and only while
    // the entry's text is the one it was made for.
    void offerPreparedJson(const std::shared_ptr<const std::string> &rawJson, std::shared_ptr<const PreparedText> prepared);
    // The prepared text offered for `rawJson`, which it then no longer keeps; null when none.
    [[nodiscard]] std::shared_ptr<const PreparedText> takePreparedJson(const std::shared_ptr<const std::string> &rawJson);

signals:
    void changed();
    // A write of the entries file failed; `reason` is meant for the user.
    void writeFailed(const QString &reason);
    // A write of the entries file went through: every entry in memory is on disk.
    void written();
    // Entries were marked as existing only in memory, or the marks were removed.
    void notSavedChanged();
    // Another program changed the entries file, and its entries were taken into this list (on
    // a write, or while idle); a change notification has been sent.
    void mergedWithFile();
    // The entries file exists but could not be read at start (`problem` says why); it stays
    // untouched until the first write sets it aside.
    void loadFailed(const QString &problem);
    // The entries file could not be read at start and was kept under `path` before it was
    // replaced. Sent once.
    void unreadableFileKept(const QString &path);

private:
    struct PendingWrite {
        QPointer<QObject> context;
        bool hasContext = false;
        WriteDone done;
        // A save's entry, shown once the write went through (while `showSaved` agrees).
        EntryPtr show;
        std::function<bool()> showSaved;
    };

    void finishLoad(quorvel::LoadResult result, std::shared_ptr<quorvel::SearchIndex> index);
    // Takes the entries of a merge with the file into the list: those new elsewhere, and those
    // changed elsewhere that this program has not changed since `snapshot`. True when anything
    // changed.
    bool takeIn(const std::vector<quorvel::JsonEntry> &snapshot, const std::vector<quorvel::JsonEntry> &merged);
    void followRenamedIds(const std::vector<std::pair<std::string, std::string>> &renamed,
                          std::vector<quorvel::JsonEntry> &snapshot,
                          const std::optional<std::vector<quorvel::JsonEntry>> &merged);
    // Watches the entries file and its folder (an atomic write replaces the file, which ends a
    // watch on it).
    void watchFile();
    // Reads the file again when another program changed it, once no load or write is running.
    void reloadIfChanged();
    void applySave(const EntryPtr &entry);
    void applyDelete(std::string id);
    // Writes the current list off the user-interface thread; notifies and runs the callbacks
    // when the write has ended.
    void writeList(std::vector<PendingWrite> callbacks);

    QString m_entriesFile;
    quorvel::Clock m_clock;
    std::shared_ptr<quorvel::StorageService> m_storage;
    quorvel::EntryList m_entries;
    std::shared_ptr<quorvel::SearchIndex> m_searchIndex;
    std::weak_ptr<const std::string> m_preparedFor;
    std::shared_ptr<const PreparedText> m_prepared;
    EntryPtr m_selected;
    AppView m_view = AppView::welcome;
    bool m_loading = true;
    int m_writesRunning = 0;
    // Saves and deletes made while the file was loading, replayed on the loaded list.
    std::vector<std::function<void()>> m_afterLoad;
    std::vector<PendingWrite> m_afterLoadCallbacks;
    // Entries saved since the last write that went through, and the entries whose write failed
    // (with the reason), shown as "Not saved" until a write goes through.
    std::set<std::string> m_changedSinceWritten;
    std::map<std::string, QString> m_notSaved;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_reloadTimer = nullptr;
    bool m_reloadWanted = false;
    QPointer<QObject> m_guardOwner;
    LeaveGuard m_editorGuard;
    // One worker for the file: the load and the writes never run at the same time.
    QThreadPool m_fileThread;
};
