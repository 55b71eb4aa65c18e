/*
 * Keeps the entries, the selection and the current view in memory and in step with the entries
 * file. Loads, reloads and writes are queued on m_fileThread, and their results return through
 * continuations bound to this object, which are what change the members. Saves and deletes made
 * before finishLoad wait in m_afterLoad and are replayed on the loaded list. A write or reload
 * works on a snapshot; afterwards followRenamedIds (for writes) and then takeIn bring in what
 * another program stored, without undoing edits made here in the meantime.
 */
#include "app_state.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <unordered_map>

#include "core/entries/entries_merge.h"
#include "core/entries/search_index.h"
#include "core/entries/storage_service.h"
#include "platform/platform_services.h"

namespace {

std::filesystem::path toPath(const QString &file)
{
    // Going through UTF-16 keeps the file name independent of the platform's narrow character
    // encoding.
    return std::filesystem::path(file.toStdU16String());
}

// What the load job hands back; index is null when building it threw.
struct Loaded {
    quorvel::LoadResult result;
    std::shared_ptr<quorvel::SearchIndex> index;
};

// An empty error means the write succeeded, so a failure must carry some text.
struct WriteResult {
    QString error;
    QString keptUnreadableFile;
    std::optional<std::vector<quorvel::JsonEntry>> merged;
    bool changedElsewhere = false;
    std::vector<std::pair<std::string, std::string>> renamedIds;
};

// How long the file must stay quiet before it is read again (a writer may take several steps).
constexpr int kReloadDelayMs = 300;

} // namespace

// The given clock dates the entries made by createEntry, while the storage service runs on
// systemNow.
AppState::AppState(const QString &entriesFile, QObject *parent, quorvel::Clock clock)
    : QObject(parent), m_entriesFile(entriesFile), m_clock(std::move(clock)),
      m_storage(std::make_shared<quorvel::StorageService>(toPath(entriesFile), quorvel::systemNow))
{
    // With a single thread, file jobs run one at a time in the order they were queued. writeList
    // relies on this when a success clears the marks of earlier failures.
    m_fileThread.setMaxThreadCount(1);
    m_watcher = new QFileSystemWatcher(this);
    m_reloadTimer = new QTimer(this);
    // Each start() begins the wait anew, so notifications at 0, 100 and 200 ms lead to one reload
    // at 500 ms.
    m_reloadTimer->setSingleShot(true);
    m_reloadTimer->setInterval(kReloadDelayMs);
    connect(m_reloadTimer, &QTimer::timeout, this, &AppState::reloadIfChanged);
    const auto fileMayHaveChanged = [this] {
        // QFileSystemWatcher drops a file that is removed or replaced, so the path has to be added
        // again; the watch on the folder reports when the file comes back.
        watchFile();
        m_reloadTimer->start();
    };
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, fileMayHaveChanged);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, fileMayHaveChanged);
    // The load runs off the user-interface thread; its result comes back through the event loop.
    // The search index is built there too, while no other thread can see the entries yet.
    auto storage = m_storage;
    QtConcurrent::run(&m_fileThread, [storage] {
        Loaded loaded{storage->loadAll(), std::make_shared<quorvel::SearchIndex>()};
        try {
            loaded.index->prepare(loaded.result.entries);
        } catch (const std::exception &) {
            // The pane builds what it needs on the first search instead.
            loaded.index.reset();
        }
        return loaded;
    }).then(this, [this](Loaded loaded) { finishLoad(std::move(loaded.result), std::move(loaded.index)); });
}

AppState::~AppState()
{
    // Blocks until the queued file jobs have ended, so a write already handed over is not cut
    // short.
    m_fileThread.waitForDone();
}

QString AppState::defaultEntriesFile(PlatformServices &platform)
{
    return QDir(platform.documentsFolder()).filePath(QStringLiteral("Quorvel/quorvel_entries.json"));
}

EntryPtr AppState::createEntry(const QString &name, const QString &rawJson) const
{
    return std::make_shared<quorvel::JsonEntry>(
        quorvel::JsonEntry::create(name.toStdString(), rawJson.toStdString(), m_entries, m_clock()));
}

EntryPtr AppState::createEntry(const QString &name, std::string rawJson) const
{
    return std::make_shared<quorvel::JsonEntry>(
        quorvel::JsonEntry::create(name.toStdString(), std::move(rawJson), m_entries, m_clock()));
}

EntryPtr AppState::createEntry(const QString &name, std::shared_ptr<const std::string> rawJson) const
{
    EntryPtr entry = createEntry(name, std::string());
    entry->setRawJson(std::move(rawJson));
    return entry;
}

std::shared_ptr<quorvel::SearchIndex> AppState::takeSearchIndex()
{
    // The index is handed out once: later calls get null, as does a call made before the load ends
    // or after building the index failed.
    return std::exchange(m_searchIndex, nullptr);
}

void AppState::finishLoad(quorvel::LoadResult result, std::shared_ptr<quorvel::SearchIndex> index)
{
    m_entries = std::move(result.entries);
    m_searchIndex = std::move(index);
    // Cleared before the signals go out, so a save made by a listener is applied directly instead
    // of joining a queue that has already been emptied.
    m_loading = false;
    if (result.problem)
        emit loadFailed(QString::fromStdString(*result.problem));
    // Saves and deletes made during the load apply to the loaded list, in the order they were
    // made, and are written once.
    auto replay = std::move(m_afterLoad);
    m_afterLoad.clear();
    auto callbacks = std::move(m_afterLoadCallbacks);
    m_afterLoadCallbacks.clear();
    // Runs before changed is emitted, so its listeners see the loaded list with these edits
    // already in it.
    for (auto &operation : replay)
        operation();
    emit changed();
    // With nothing replayed no write is started; otherwise one write serves all the waiting
    // callbacks.
    if (!replay.empty())
        writeList(std::move(callbacks));
    watchFile();
}

// Adds only paths that exist and are not watched yet, so it can be called after every change.
// Watching the folder as well lets a file that does not exist yet be noticed when it appears.
void AppState::watchFile()
{
    const QString folder = QFileInfo(m_entriesFile).absolutePath();
    if (!m_watcher->directories().contains(folder) && QFileInfo(folder).isDir())
        m_watcher->addPath(folder);
    if (!m_watcher->files().contains(m_entriesFile) && QFileInfo::exists(m_entriesFile))
        m_watcher->addPath(m_entriesFile);
}

void AppState::reloadIfChanged()
{
    if (m_loading || m_writesRunning > 0) {
        m_reloadWanted = true; // after the write, which merges a change anyway
        return;
    }
    m_reloadWanted = false;
    auto storage = m_storage;
    // Taken before the job is queued, because m_entries may change while the file is being read;
    // takeIn needs this earlier state to tell edits made here from edits made elsewhere.
    auto snapshot = std::make_shared<quorvel::EntriesSnapshot>(storage->snapshot(m_entries));
    QtConcurrent::run(&m_fileThread, [storage, snapshot] {
        return storage->reload(*snapshot);
    }).then(this, [this, snapshot](std::optional<std::vector<quorvel::JsonEntry>> merged) {
        if (merged && takeIn(snapshot->entries, *merged)) {
            emit changed();
            emit mergedWithFile();
        }
    });
}

// Compares three states of an entry: in the snapshot, in the list now and in merged. If snapshot
// and list hold version 1 and merged holds version 2, version 2 is taken; if the list has moved on
// to version 3, that stays. An entry absent from merged is not removed. Returns whether the list
// changed.
bool AppState::takeIn(const std::vector<quorvel::JsonEntry> &snapshot, const std::vector<quorvel::JsonEntry> &merged)
{
    std::unordered_map<std::string_view, const quorvel::JsonEntry *> before;
    for (const quorvel::JsonEntry &entry : snapshot)
        before.emplace(entry.id(), &entry);
    bool changedAny = false;
    for (const quorvel::JsonEntry &entry : merged) {
        const auto was = before.find(entry.id());
        const auto here = std::ranges::find_if(m_entries, [&](const EntryPtr &e) { return e->id() == entry.id(); });
        if (here != m_entries.end()) {
            // Changed elsewhere, and not here since the snapshot: the other program's version.
            if (was != before.end() && **here == *was->second && !(**here == entry)) {
                // A new object takes the place of the old one, so whoever still holds the old
                // pointer keeps an unchanged entry. The selection must move along, or it would
                // point at an entry no longer in the list.
                auto replacement = std::make_shared<quorvel::JsonEntry>(entry);
                if (m_selected == *here)
                    m_selected = replacement;
                *here = std::move(replacement);
                changedAny = true;
            }
        } else if (was == before.end()) {
            // New elsewhere: placed by its date, as the file's own order has it.
            const auto at = entry.updatedAt().instant();
            // Finds the first older entry, which relies on the list running from newest to oldest.
            // With dates 10, 8 and 5, a new 7 goes before the 5; one older than all goes to the
            // end.
            const auto place =
                std::ranges::find_if(m_entries, [&](const EntryPtr &e) { return e->updatedAt().instant() < at; });
            m_entries.insert(place, std::make_shared<quorvel::JsonEntry>(entry));
            changedAny = true;
        }
        // Otherwise it was deleted here after the snapshot, and stays deleted.
    }
    return changedAny;
}

void AppState::followRenamedIds(const std::vector<std::pair<std::string, std::string>> &renamed,
                                std::vector<quorvel::JsonEntry> &snapshot,
                                const std::optional<std::vector<quorvel::JsonEntry>> &merged)
{
    // Another program made an entry of the same id at the same moment; ours was stored under a
    // new id, and moves here too (with what was typed since), so that theirs comes in beside it.
    for (const auto &[from, to] : renamed) {
        // The snapshot is renamed too, so that takeIn finds the new id there and does not treat
        // our own entry as new from elsewhere.
        for (quorvel::JsonEntry &entry : snapshot) {
            if (entry.id() == from)
                entry = quorvel::movedToId(entry, to);
        }
        const auto here = std::ranges::find_if(m_entries, [&](const EntryPtr &e) { return e->id() == from; });
        if (here == m_entries.end())
            continue;
        if (merged) {
            const auto theirs =
                std::ranges::find_if(*merged, [&](const quorvel::JsonEntry &e) { return e.id() == from; });
            if (theirs != merged->end() && **here == *theirs)
                continue; // taken in by an earlier write already: theirs
        }
        auto moved = std::make_shared<quorvel::JsonEntry>(quorvel::movedToId(**here, to));
        if (m_selected == *here)
            m_selected = moved;
        // The mark of an unwritten change follows the entry, so a later failed write can still
        // report it under its new id.
        if (m_changedSinceWritten.erase(from) > 0)
            m_changedSinceWritten.insert(to);
        *here = std::move(moved);
    }
}

void AppState::setEditorGuard(QObject *owner, LeaveGuard guard)
{
    m_guardOwner = owner;
    m_editorGuard = std::move(guard);
}

void AppState::leaveEditorThen(std::function<void()> proceed)
{
    // With a guard in place, proceed is handed to it and not called here; without one, or once its
    // owner is gone, proceed runs at once.
    if (m_guardOwner && m_editorGuard)
        m_editorGuard(std::move(proceed));
    else
        proceed();
}

void AppState::showWelcome()
{
    m_selected.reset();
    m_view = AppView::welcome;
    emit changed();
}

void AppState::showNew()
{
    m_selected.reset();
    m_view = AppView::newJson;
    emit changed();
}

void AppState::selectEntry(const EntryPtr &entry)
{
    m_selected = entry;
    m_view = AppView::viewEntry;
    emit changed();
}

void AppState::saveEntry(const EntryPtr &entry, QObject *context, WriteDone done, std::function<bool()> showSaved)
{
    // The flag tells a call made without a context, whose callback runs regardless, from one whose
    // context has become null by the time the write ends.
    PendingWrite callback{context, context != nullptr, std::move(done), entry, std::move(showSaved)};
    if (m_loading) {
        // finishLoad replaces m_entries as a whole, so a save applied now would be lost.
        m_afterLoad.push_back([this, entry] { applySave(entry); });
        m_afterLoadCallbacks.push_back(std::move(callback));
        return;
    }
    applySave(entry);
    std::vector<PendingWrite> callbacks;
    callbacks.push_back(std::move(callback));
    writeList(std::move(callbacks));
}

void AppState::deleteEntry(std::string id, QObject *context, WriteDone done)
{
    // The null entry means that a finished delete selects nothing; applyDelete has already chosen
    // what to show.
    PendingWrite callback{context, context != nullptr, std::move(done), nullptr, {}};
    if (m_loading) {
        m_afterLoad.push_back([this, id] { applyDelete(id); });
        m_afterLoadCallbacks.push_back(std::move(callback));
        return;
    }
    applyDelete(id);
    std::vector<PendingWrite> callbacks;
    callbacks.push_back(std::move(callback));
    writeList(std::move(callbacks));
}

void AppState::retryWrite()
{
    if (m_loading)
        return; // the write after the load comes anyway
    writeList({});
}

std::optional<QString> AppState::notSavedReason(const std::string &id) const
{
    const auto found = m_notSaved.find(id);
    if (found == m_notSaved.end())
        return std::nullopt;
    return found->second;
}

void AppState::applySave(const EntryPtr &entry)
{
    // A known id is replaced where it stands and keeps its position; a new one goes to the front.
    const auto sameId = std::ranges::find_if(m_entries, [&](const EntryPtr &e) { return e->id() == entry->id(); });
    if (sameId == m_entries.end())
        m_entries.insert(m_entries.begin(), entry);
    else
        *sameId = entry;
    // Shown only once stored (writeList): an editor whose save failed stays on screen.
    m_changedSinceWritten.insert(entry->id());
}

void AppState::applyDelete(std::string id)
{
    // id is a copy, so it stays valid even if it was read from the entry erased here. m_selected
    // holds its own reference and can still be compared afterwards.
    std::erase_if(m_entries, [&](const EntryPtr &e) { return e->id() == id; });
    if (m_selected && m_selected->id() == id) {
        m_selected.reset();
        if (m_entries.empty()) {
            m_view = AppView::welcome;
        } else {
            m_view = AppView::viewEntry;
            m_selected = m_entries.front();
        }
    }
}

void AppState::writeList(std::vector<PendingWrite> callbacks)
{
    // The snapshot copies the entries as they are now, so later edits in memory cannot change
    // what this write puts on disk.
    auto storage = m_storage;
    auto snapshot = std::make_shared<quorvel::EntriesSnapshot>(storage->snapshot(m_entries));
    // Raised before the job is queued and lowered in its continuation, so a reload asked for in
    // between is put off.
    ++m_writesRunning;
    // The entries this write stores for the first time; a failure marks them as not saved.
    auto storing = std::make_shared<std::set<std::string>>(m_changedSinceWritten);
    QtConcurrent::run(&m_fileThread, [storage, snapshot] {
        WriteResult result;
        // An exception leaving the job would skip the continuation: m_writesRunning would stay
        // raised and no callback would hear of the failure.
        try {
            quorvel::SaveOutcome outcome = storage->write(*snapshot);
            if (outcome.keptUnreadableFile)
                result.keptUnreadableFile = QString::fromStdU16String(outcome.keptUnreadableFile->u16string());
            result.merged = std::move(outcome.merged);
            result.changedElsewhere = outcome.changedElsewhere;
            result.renamedIds = std::move(outcome.renamedIds);
        } catch (const std::exception &error) {
            result.error = QString::fromUtf8(error.what());
            if (result.error.isEmpty())
                result.error = QStringLiteral("The entries file could not be written.");
        }
        return result;
    }).then(this, [this, storing, snapshot, callbacks = std::move(callbacks)](WriteResult result) {
        --m_writesRunning;
        // Must come before takeIn, which matches by id and would otherwise take the other
        // program's entry for a version of ours.
        followRenamedIds(result.renamedIds, snapshot->entries, result.merged);
        // What another program added or changed comes into the list before anyone is told.
        const bool tookIn = result.merged && takeIn(snapshot->entries, *result.merged);
        if (!result.keptUnreadableFile.isEmpty())
            emit unreadableFileKept(result.keptUnreadableFile);
        if (result.error.isEmpty()) {
            // Writes end in the order they were made, and each stores the whole list: whatever
            // failed before is on disk now.
            for (const std::string &id : *storing)
                m_changedSinceWritten.erase(id);
            const bool hadMarks = !m_notSaved.empty();
            m_notSaved.clear();
            for (const PendingWrite &callback : callbacks) {
                // The entry is shown only if its context still exists and showSaved, when given,
                // agrees. If several callbacks qualify, the last one decides the selection.
                const bool wanted = callback.show && (!callback.hasContext || callback.context) &&
                                    (!callback.showSaved || callback.showSaved());
                if (wanted) {
                    m_selected = callback.show;
                    m_view = AppView::viewEntry;
                }
            }
            emit changed();
            emit written();
            if (hadMarks)
                emit notSavedChanged();
            if (tookIn && result.changedElsewhere)
                emit mergedWithFile();
            watchFile();
        } else {
            // The ids stay in m_changedSinceWritten, so the next write covers them again. Entries
            // deleted in the meantime get no mark.
            for (const std::string &id : *storing) {
                if (std::ranges::any_of(m_entries, [&](const EntryPtr &e) { return e->id() == id; }))
                    m_notSaved[id] = result.error;
            }
            emit notSavedChanged();
            emit writeFailed(result.error);
        }
        // Runs after success and failure alike, once the list and the signals are done; an empty
        // text tells the caller the write succeeded.
        for (const PendingWrite &callback : callbacks) {
            if (callback.done && (!callback.hasContext || callback.context))
                callback.done(result.error);
        }
        // Only the last running write starts the postponed reload, since reloadIfChanged would put
        // it off again before that.
        if (m_writesRunning == 0 && m_reloadWanted)
            m_reloadTimer->start();
    });
}

void AppState::offerPreparedJson(const std::shared_ptr<const std::string> &rawJson,
                                 std::shared_ptr<const PreparedText> prepared)
{
    m_preparedFor = rawJson;
    m_prepared = std::move(prepared);
}

std::shared_ptr<const PreparedText> AppState::takePreparedJson(const std::shared_ptr<const std::string> &rawJson)
{
    // Compares the pointer, not the content: an equal text held in another string does not fit.
    // The offer is dropped either way, so it can be taken at most once.
    const bool fits = rawJson && m_preparedFor.lock() == rawJson;
    m_preparedFor.reset();
    std::shared_ptr<const PreparedText> prepared = std::exchange(m_prepared, nullptr);
    return fits ? prepared : nullptr;
}
