// The application state: its operations, the notifications they send and the entries file
// after each of them.

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include "app_state.h"
#include "app_test_support.h"
#include "core/entries/storage_service.h"

using namespace testing_support;

// Drives AppState against a real entries file in a temporary home and checks the list in memory,
// the signals sent and the text on disk. Many tests start from loadedState(), which writes a file
// and waits until it is loaded, then call operations and wait for the write before comparing.
// Loads and writes finish later than the calls that start them, so spies are connected before the
// operation and results are awaited. init() empties the home before each test, so no test depends
// on files left by another.
class TestAppState : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Set by init(), so the helpers that use it work only from inside a test.
    QString m_file;

    // A state loaded from a file holding `entries` (written in the order given).
    std::unique_ptr<AppState> loadedState(const quorvel::EntryList &entries, quorvel::Clock clock = quorvel::systemNow)
    {
        // The file has to be there before the state is constructed, because loading is already
        // under way when the constructor returns.
        writeEntries(m_file, entries);
        auto state = std::make_unique<AppState>(m_file, nullptr, std::move(clock));
        // A failed load gives null, as QVERIFY cannot be used in a function that returns a value.
        // Callers must check the pointer before they use it.
        if (!waitForLoad(*state))
            return nullptr;
        return state;
    }

    // Three entries a, b, c made an hour apart, oldest first.
    static quorvel::EntryList threeEntries()
    {
        // The times matter beyond the order: an entry's id can be worked out from its time, and
        // one test reaches "b" through 10:00. Once loaded, the order is c, b, a, so index 0 is
        // "c".
        return {makeEntry("a", "{\"n\": 1}", instantAt(2024, 3, 5, 9)),
                makeEntry("b", "{\"n\": 2}", instantAt(2024, 3, 5, 10)),
                makeEntry("c", "{\"n\": 3}", instantAt(2024, 3, 5, 11))};
    }

    // Keeps the order of the state's list, so comparing the result checks the positions as well as
    // the contents.
    static QStringList names(const AppState &state)
    {
        QStringList result;
        for (const auto &entry : state.entries())
            result << QString::fromStdString(entry->name());
        return result;
    }

    // Compares the whole text, so order and formatting count too. A failure here is recorded but
    // returns only from this helper; the calling test goes on.
    void verifyFileHoldsList(const AppState &state)
    {
        QVERIFY(waitForWrites(state));
        QCOMPARE(readFile(m_file), fileTextOf(state.entries()));
    }

private slots:
    void initTestCase()
    {
        setUpProgramTest(m_home);
    }

    // Qt Test runs this before every test function and every data row.
    void init()
    {
        m_file = QDir(m_home.path()).filePath(QStringLiteral("Documents/Quorvel/quorvel_entries.json"));
        // The whole home goes, not only the entries file, so that things like the blocker of the
        // failed write test cannot linger when a test stops early.
        QDir(m_home.path()).removeRecursively();
        QDir().mkpath(m_home.path());
        QDir().mkpath(QFileInfo(m_file).absolutePath());
    }

    void loadsNewestFirstAndNotifiesOnce()
    {
        writeEntries(m_file, threeEntries());
        AppState state(m_file);
        // The load has not been applied when the constructor returns, so a spy connected here
        // still catches its one signal.
        QSignalSpy changed(&state, &AppState::changed);
        QVERIFY(state.isLoading());
        QVERIFY(state.entries().empty());
        QCOMPARE(state.view(), AppView::welcome);
        QVERIFY(waitForLoad(state));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(names(state), QStringList({"c", "b", "a"}));
        QVERIFY(!state.selected());
    }

    void firstSaveMakesFolderAndFile()
    {
        // This also removes the folder init() made, so the save has to create the parent folders
        // again. Loading a missing file gives an empty list and leaves the disk alone.
        QDir(m_home.path()).removeRecursively();
        AppState state(m_file);
        QVERIFY(waitForLoad(state));
        QVERIFY(state.entries().empty());
        QVERIFY(!QFile::exists(m_file));

        const EntryPtr entry = state.createEntry(QStringLiteral("first"), QStringLiteral("{}"));
        state.saveEntry(entry);
        verifyFileHoldsList(state);
        QCOMPARE(state.entries().size(), 1u);
    }

    void saveNewEntryGoesOnTopAndIsShown()
    {
        auto state = loadedState(threeEntries());
        QVERIFY(state);
        QSignalSpy changed(state.get(), &AppState::changed);
        const EntryPtr entry = makeEntry("d", "[]", instantAt(2024, 3, 6));
        state->saveEntry(entry);
        // The notification waits for the write.
        QCOMPARE(changed.count(), 0);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(names(*state), QStringList({"d", "c", "b", "a"}));
        // Compares pointers: the state has to show the very entry that was saved, not a copy of
        // it.
        QCOMPARE(state->selected(), entry);
        QCOMPARE(state->view(), AppView::viewEntry);
        verifyFileHoldsList(*state);
    }

    void savedEditKeepsPositionAndDates()
    {
        auto state = loadedState(threeEntries());
        QVERIFY(state);
        const EntryPtr middle = state->entries()[1];
        // A copy by value, because the edits below change the list's own entry in place.
        const quorvel::JsonEntry original = *middle;
        middle->setName("b renamed");
        middle->setRawJson("{\n  \"n\": 22\n}");
        state->saveEntry(middle);
        QVERIFY(waitForWrites(*state));
        QCOMPARE(names(*state), QStringList({"c", "b renamed", "a"}));
        QCOMPARE(state->selected(), middle);
        verifyFileHoldsList(*state);
        // On disk only name and rawJson changed.
        const auto onDisk = quorvel::parseEntriesFile(readFile(m_file).toStdString());
        // The file keeps the order of the list, so the edited entry is at index 1 here as well.
        QCOMPARE(onDisk[1].name(), std::string("b renamed"));
        QCOMPARE(onDisk[1].rawJson(), std::string("{\n  \"n\": 22\n}"));
        QCOMPARE(onDisk[1].id(), original.id());
        QVERIFY(onDisk[1].createdAt() == original.createdAt());
        QVERIFY(onDisk[1].updatedAt() == original.updatedAt());
    }

    // Indexes refer to the loaded order c, b, a. In the third row "a" (2) is selected and "c" (0)
    // deleted: "a" moves to index 1 but stays selected, so the selection follows the entry and not
    // its position.
    void deleteEntry_data()
    {
        QTest::addColumn<int>("selectedIndex"); // -1: none selected
        QTest::addColumn<bool>("editorOpen");
        QTest::addColumn<int>("deleteIndex");
        QTest::addColumn<QStringList>("namesAfter");
        QTest::addColumn<QString>("selectedAfter"); // empty: none
        QTest::addColumn<int>("viewAfter");

        QTest::newRow("selected in the middle: the top entry is shown")
            << 1 << false << 1 << QStringList{"c", "a"} << "c" << int(AppView::viewEntry);
        QTest::newRow("selected at the top: the new top entry is shown")
            << 0 << false << 0 << QStringList{"b", "a"} << "b" << int(AppView::viewEntry);
        QTest::newRow("another entry: the viewer stays")
            << 2 << false << 0 << QStringList{"b", "a"} << "a" << int(AppView::viewEntry);
        QTest::newRow("while the editor is open: the editor stays")
            << -1 << true << 2 << QStringList{"c", "b"} << "" << int(AppView::newJson);
    }

    void deleteEntry()
    {
        QFETCH(int, selectedIndex);
        QFETCH(bool, editorOpen);
        QFETCH(int, deleteIndex);
        QFETCH(QStringList, namesAfter);
        QFETCH(QString, selectedAfter);
        QFETCH(int, viewAfter);

        auto state = loadedState(threeEntries());
        QVERIFY(state);
        // The check has to come before the cast: -1 as std::size_t would index far past the end.
        if (selectedIndex >= 0)
            state->selectEntry(state->entries()[std::size_t(selectedIndex)]);
        if (editorOpen)
            state->showNew();
        // Connected only now because selectEntry() and showNew() send the same signal; the count
        // below is then the deletion's alone.
        QSignalSpy changed(state.get(), &AppState::changed);
        state->deleteEntry(state->entries()[std::size_t(deleteIndex)]->id());
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(names(*state), namesAfter);
        // No selection becomes a null string, which compares equal to the empty one in the data
        // row.
        QCOMPARE(state->selected() ? QString::fromStdString(state->selected()->name()) : QString(), selectedAfter);
        QCOMPARE(int(state->view()), viewAfter);
        verifyFileHoldsList(*state);
    }

    void deletingTheLastEntryShowsWelcomeAndWritesEmptyList()
    {
        auto state = loadedState({makeEntry("only", "{}", instantAt(2024, 1, 1))});
        QVERIFY(state);
        state->selectEntry(state->entries().front());
        state->deleteEntry(state->entries().front()->id());
        QVERIFY(waitForWrites(*state));
        QVERIFY(state->entries().empty());
        QVERIFY(!state->selected());
        QCOMPARE(state->view(), AppView::welcome);
        // The file stays, holding an empty array, rather than being removed with its last entry.
        QCOMPARE(readFile(m_file), QByteArray("[]"));
    }

    void showNewAndShowWelcomeClearTheSelection()
    {
        auto state = loadedState(threeEntries());
        QVERIFY(state);
        QSignalSpy changed(state.get(), &AppState::changed);
        state->selectEntry(state->entries()[2]);
        QCOMPARE(state->view(), AppView::viewEntry);
        state->showNew();
        QVERIFY(!state->selected());
        QCOMPARE(state->view(), AppView::newJson);
        state->selectEntry(state->entries()[0]);
        state->showWelcome();
        QVERIFY(!state->selected());
        QCOMPARE(state->view(), AppView::welcome);
        // One signal for each of the four calls above, sent before the call returns, as nothing
        // here waits for events.
        QCOMPARE(changed.count(), 4);
    }

    void changesMadeWhileLoadingWaitForTheLoad()
    {
        writeEntries(m_file, threeEntries());
        AppState state(m_file);
        // Makes sure the calls below really come during the load; otherwise the test would pass
        // without trying the waiting.
        QVERIFY(state.isLoading());
        const EntryPtr added = makeEntry("new", "{}", instantAt(2024, 4, 1));
        // Success is reported as an empty error, so the variable starts with other text to tell a
        // successful save from a callback that never ran.
        QString saveError = QStringLiteral("not called");
        state.saveEntry(added, this, [&](const QString &error) { saveError = error; });
        // The loaded list's ids are only known after the load, but a delete by id still waits.
        state.deleteEntry(quorvel::entryIdAt(instantAt(2024, 3, 5, 10)));
        QVERIFY(waitForLoad(state));
        QVERIFY(waitForWrites(state));
        QTRY_COMPARE(saveError, QString());
        // The load brings c, b, a; the waiting save then puts "new" on top and the waiting delete
        // takes out "b", the entry of 10:00.
        QCOMPARE(names(state), QStringList({"new", "c", "a"}));
        QCOMPARE(state.selected(), added);
        verifyFileHoldsList(state);
    }

    void twoQuickSavesLeaveTheLaterListOnDisk()
    {
        auto state = loadedState(threeEntries());
        QVERIFY(state);
        // There is no wait between the two saves, so the second is asked for while the first write
        // may still be pending.
        state->saveEntry(makeEntry("d", "1", instantAt(2024, 5, 1)));
        state->saveEntry(makeEntry("e", "2", instantAt(2024, 5, 2)));
        QVERIFY(waitForWrites(*state));
        QCOMPARE(names(*state), QStringList({"e", "d", "c", "b", "a"}));
        verifyFileHoldsList(*state);
    }

    void failedWriteIsReportedAndKeptInMemory()
    {
        // A file where the folder should be: the folder cannot be made.
        const QString blocker = QDir(m_home.path()).filePath(QStringLiteral("blocker"));
        writeFile(blocker, "x");
        AppState state(QDir(blocker).filePath(QStringLiteral("Quorvel/quorvel_entries.json")));
        QVERIFY(waitForLoad(state));
        QSignalSpy changed(&state, &AppState::changed);
        QSignalSpy failed(&state, &AppState::writeFailed);
        QString reported;
        const EntryPtr entry = makeEntry("kept", "{}", instantAt(2024, 6, 1));
        state.saveEntry(entry, this, [&](const QString &error) { reported = error; });
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(!failed.first().first().toString().isEmpty());
        // The callback given to saveEntry() and the signal must carry the same reason.
        QCOMPARE(reported, failed.first().first().toString());
        // The entry is in the list although no change was announced: after a failed write,
        // listeners hear only of the failure.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(state.entries().size(), 1u);
        // Not stored, so not shown: the editor that saved it stays.
        QVERIFY(!state.selected());
        // Marked as existing only in memory, with the reason.
        QCOMPARE(state.notSavedReason(entry->id()), std::optional<QString>(reported));

        // Still failing: still marked. Once the folder can be made, a retry stores everything.
        state.retryWrite();
        QTRY_COMPARE(failed.count(), 2);
        QVERIFY(state.notSavedReason(entry->id()));
        QVERIFY(QFile::remove(blocker));
        // Connected after both failures, so these spies count only what the successful retry
        // sends: one write and one clearing of the mark.
        QSignalSpy marks(&state, &AppState::notSavedChanged);
        QSignalSpy written(&state, &AppState::written);
        state.retryWrite();
        QTRY_COMPARE(written.count(), 1);
        QCOMPARE(marks.count(), 1);
        QVERIFY(!state.notSavedReason(entry->id()));
        QVERIFY(!state.hasNotSavedEntries());
        // Read through entriesFile(), since this state's file lies below the blocker and not at
        // m_file.
        QCOMPARE(readFile(state.entriesFile()), fileTextOf(state.entries()));
    }

    // Two windows on one file: a write takes in what the other wrote instead of dropping it.
    void twoStatesOnOneFileKeepEachOthersEntries()
    {
        AppState first(m_file);
        AppState second(m_file);
        // Both load before anything is saved, so each starts with an empty list and can learn of
        // the other's entries only through the file.
        QVERIFY(waitForLoad(first));
        QVERIFY(waitForLoad(second));
        first.saveEntry(makeEntry("a", "{}", instantAt(2024, 1, 1)));
        QVERIFY(waitForWrites(first));
        second.saveEntry(makeEntry("b", "{}", instantAt(2024, 1, 2)));
        QVERIFY(waitForWrites(second));
        first.saveEntry(makeEntry("c", "{}", instantAt(2024, 1, 3)));
        QVERIFY(waitForWrites(first));
        QCOMPARE(names(first), QStringList({"c", "b", "a"}));
        QCOMPARE(readFile(m_file), fileTextOf(first.entries()));
    }

    // Two windows making an entry in the same millisecond give it the same id: both entries
    // stay, each under an id of its own, and the window that moved its entry still shows it.
    void twoStatesMakingEntriesInTheSameMillisecondKeepBoth()
    {
        // Both clocks stand still at the same instant, which makes the id clash certain instead of
        // a matter of timing.
        const quorvel::Instant now = instantAt(2024, 1, 1);
        AppState first(m_file, nullptr, [now] { return now; });
        AppState second(m_file, nullptr, [now] { return now; });
        QVERIFY(waitForLoad(first));
        QVERIFY(waitForLoad(second));
        first.saveEntry(first.createEntry(QStringLiteral("mine"), QStringLiteral("{}")));
        QVERIFY(waitForWrites(first));
        second.saveEntry(second.createEntry(QStringLiteral("theirs"), QStringLiteral("{}")));
        QVERIFY(waitForWrites(second));
        // Sorted because the order of two entries from the same instant is not what is tested
        // here.
        QStringList both = names(second);
        both.sort();
        QCOMPARE(both, QStringList({"mine", "theirs"}));
        QVERIFY(second.entries()[0]->id() != second.entries()[1]->id());
        // Looked up by name, because the id may have changed during the save.
        QCOMPARE(QString::fromStdString(second.selected()->name()), QStringLiteral("theirs"));
        QCOMPARE(readFile(m_file), fileTextOf(second.entries()));
        // The next write of either keeps both.
        first.saveEntry(first.createEntry(QStringLiteral("third"), QStringLiteral("{}")));
        QVERIFY(waitForWrites(first));
        QCOMPARE(first.entries().size(), 3u);
        QCOMPARE(quorvel::parseEntriesFile(readFile(m_file).toStdString()).size(), 3u);
    }

    // A change made by another program while the window is idle comes in by itself, also after
    // the file was replaced by a rename (as every write here replaces it).
    void fileChangedWhileIdleIsReloaded()
    {
        const EntryPtr a = makeEntry("a", "{}", instantAt(2024, 1, 1));
        auto state = loadedState({a});
        QVERIFY(state);
        state->selectEntry(state->entries().front());
        QSignalSpy merged(state.get(), &AppState::mergedWithFile);
        // A separate writer on the same file, so the state learns of these changes only from the
        // disk.
        quorvel::StorageService other(std::filesystem::path(m_file.toStdString()), quorvel::systemNow);
        QCOMPARE(other.loadAll().entries.size(), 1u);
        const EntryPtr b = makeEntry("b", "{}", instantAt(2024, 1, 2));
        (void)other.saveAll({b, a});
        // Nothing is called on the state here; waiting lets its events run until it notices the
        // new file.
        QTRY_COMPARE(merged.count(), 1);
        QCOMPARE(names(*state), QStringList({"b", "a"}));
        QCOMPARE(QString::fromStdString(state->selected()->name()), QStringLiteral("a")); // the selection stays

        // The state loaded its own copy of "a" from the file, so this rename reaches it only
        // through the save that follows.
        a->setName("a renamed elsewhere");
        (void)other.saveAll({b, a});
        // A second merge shows that the state still notices changes after the file was replaced
        // once.
        QTRY_COMPARE(merged.count(), 2);
        QCOMPARE(names(*state), QStringList({"b", "a renamed elsewhere"}));
        QCOMPARE(QString::fromStdString(state->selected()->name()), QStringLiteral("a renamed elsewhere"));
        QCOMPARE(readFile(m_file), fileTextOf({b, a})); // reading wrote nothing
    }

    void unreadableFileIsKeptAsideAndToldOnce()
    {
        writeFile(m_file, "{ this is not an entries file");
        AppState state(m_file);
        QVERIFY(waitForLoad(state));
        QVERIFY(state.entries().empty());
        // Loading alone leaves the unreadable file as it was; it is put aside only when a save is
        // about to replace it.
        QCOMPARE(readFile(m_file), QByteArray("{ this is not an entries file"));

        QSignalSpy kept(&state, &AppState::unreadableFileKept);
        state.saveEntry(makeEntry("new", "{}", instantAt(2024, 6, 1)));
        QVERIFY(waitForWrites(state));
        QCOMPARE(kept.count(), 1);
        const QString keptPath = kept.first().first().toString();
        QVERIFY2(keptPath.contains(QStringLiteral("quorvel_entries.json.unreadable-")), qPrintable(keptPath));
        QCOMPARE(readFile(keptPath), QByteArray("{ this is not an entries file"));
        verifyFileHoldsList(state);

        // By now the file holds a valid list, so this save has nothing to put aside and the count
        // stays at one.
        state.saveEntry(makeEntry("newer", "{}", instantAt(2024, 6, 2)));
        QVERIFY(waitForWrites(state));
        QCOMPARE(kept.count(), 1);
    }

    void newEntriesNeverShareAnId()
    {
        // With a clock that never moves, the time alone cannot keep the two ids apart.
        const quorvel::Instant now = instantAt(2024, 7, 1);
        auto state = loadedState({}, [now] { return now; });
        QVERIFY(state);
        const EntryPtr first = state->createEntry(QStringLiteral("one"), QStringLiteral("{}"));
        // The second entry is made without waiting for this write, so the ids must differ even
        // while the first save may be pending.
        state->saveEntry(first);
        const EntryPtr second = state->createEntry(QStringLiteral("two"), QStringLiteral("{}"));
        QVERIFY(first->id() != second->id());
        state->saveEntry(second);
        QVERIFY(waitForWrites(*state));
        QCOMPARE(names(*state), QStringList({"two", "one"}));
    }
};

QTEST_MAIN(TestAppState)
#include "tst_app_state.moc"
