#include "app_state.h"

#include <QDir>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "core/entries/search_index.h"
#include "core/entries/storage_service.h"
#include "platform/platform_services.h"

namespace {

std::filesystem::path toPath(const QString &file)
{
    return std::filesystem::path(file.toStdU16String());
}

struct Loaded {
    quorvel::LoadResult result;
    std::shared_ptr<quorvel::SearchIndex> index;
};

struct WriteResult {
    QString error;
    QString keptUnreadableFile;
};

} // namespace

AppState::AppState(const QString &entriesFile, QObject *parent, quorvel::Clock clock)
    : QObject(parent), m_entriesFile(entriesFile), m_clock(std::move(clock)),
      m_storage(std::make_shared<quorvel::StorageService>(toPath(entriesFile)))
{
    m_fileThread.setMaxThreadCount(1);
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

std::shared_ptr<quorvel::SearchIndex> AppState::takeSearchIndex()
{
    return std::exchange(m_searchIndex, nullptr);
}

void AppState::finishLoad(quorvel::LoadResult result, std::shared_ptr<quorvel::SearchIndex> index)
{
    m_entries = std::move(result.entries);
    m_searchIndex = std::move(index);
    m_loading = false;
    if (result.problem)
        emit loadFailed(QString::fromStdString(*result.problem));
    // Saves and deletes made during the load apply to the loaded list, in the order they were
    // made, and are written once.
    auto replay = std::move(m_afterLoad);
    m_afterLoad.clear();
    auto callbacks = std::move(m_afterLoadCallbacks);
    m_afterLoadCallbacks.clear();
    for (auto &operation : replay)
        operation();
    emit changed();
    if (!replay.empty())
        writeList(std::move(callbacks));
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

void AppState::saveEntry(const EntryPtr &entry, QObject *context, WriteDone done)
{
    PendingWrite callback{context, context != nullptr, std::move(done)};
    if (m_loading) {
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
    PendingWrite callback{context, context != nullptr, std::move(done)};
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

void AppState::applySave(const EntryPtr &entry)
{
    const auto sameId = std::ranges::find_if(m_entries, [&](const EntryPtr &e) { return e->id() == entry->id(); });
    if (sameId == m_entries.end())
        m_entries.insert(m_entries.begin(), entry);
    else
        *sameId = entry;
    m_selected = entry;
    m_view = AppView::viewEntry;
}

void AppState::applyDelete(std::string id)
{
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
    ++m_writesRunning;
    QtConcurrent::run(&m_fileThread, [storage, snapshot] {
        WriteResult result;
        try {
            const quorvel::SaveOutcome outcome = storage->write(*snapshot);
            if (outcome.keptUnreadableFile)
                result.keptUnreadableFile = QString::fromStdU16String(outcome.keptUnreadableFile->u16string());
        } catch (const std::exception &error) {
            result.error = QString::fromUtf8(error.what());
            if (result.error.isEmpty())
                result.error = QStringLiteral("The entries file could not be written.");
        }
        return result;
    }).then(this, [this, callbacks = std::move(callbacks)](WriteResult result) {
        --m_writesRunning;
        if (!result.keptUnreadableFile.isEmpty())
            emit unreadableFileKept(result.keptUnreadableFile);
        if (result.error.isEmpty())
            emit changed();
        else
            emit writeFailed(result.error);
        for (const PendingWrite &callback : callbacks) {
            if (callback.done && (!callback.hasContext || callback.context))
                callback.done(result.error);
        }
    });
}
