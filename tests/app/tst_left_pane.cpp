// The saved-entries pane: loading, filtering with the deep search, the count and match badges,
// the empty states, clearing the search, selecting, deleting from a tile, and relative dates.

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "app_context.h"
#include "app_test_support.h"
#include "entries/entry_list_model.h"
#include "entries/entry_list_view.h"
#include "entries/left_pane.h"
#include "entries/relative_date.h"
#include "widgets/badge.h"
#include "widgets/elided_label.h"
#include "widgets/overlay_dialog.h"
#include "widgets/spinner.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Runs the saved-entries pane in a real, shown window and checks what a user would see and what
// ends up in the file. The tests other than relativeDates() build a PaneFixture, which writes the
// entries file, loads it through a new AppState and puts the pane on screen. They then send mouse
// and key events and read the result from the model's roles, the badge, the dialogs or the file.
// The fixtures write to the one path that initTestCase() sets, so the entries of one test replace
// those of the last. The pane's clock is fixed at this instant, which keeps ages and dates the
// same on any day.
const quorvel::Instant kNow = instantAt(2024, 3, 12, 10);

// A window holding the pane, over a state loaded from a file with the given entries.
struct PaneFixture {
    // The order of these members matters: they are destroyed in reverse, so the window goes first,
    // with the pane in it, while the state and the platform services the pane was given still
    // exist.
    FakePlatformServices platform;
    std::unique_ptr<AppState> state;
    std::unique_ptr<QWidget> window;
    // Owned by the window through Qt's parent link; it must not be deleted here.
    LeftPane *pane = nullptr;

    // With waitForLoad false the constructor returns while the file is still being loaded, which
    // is how the progress display can be seen.
    PaneFixture(const QString &file, const quorvel::EntryList &entries, bool waitForLoad = true)
    {
        // Written before the state exists, so that the load finds these entries and not those of
        // an earlier test.
        writeEntries(file, entries);
        state = std::make_unique<AppState>(file);
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        auto *layout = new QHBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        pane = new LeftPane(AppContext{*state, platform}, window.get(), [] { return kNow; });
        // The stretch added below takes the rest of the 800 pixels, so the pane stays at 240 and
        // texts have to fit or give way as they would in a narrow pane.
        pane->setFixedWidth(240);
        layout->addWidget(pane);
        layout->addStretch(1);
        // Watches the model for as long as the pane lives and fails the running test when rows,
        // indexes or signals contradict each other. Filtering, saving and deleting are thus
        // checked for model consistency in tests that look at something else.
        new QAbstractItemModelTester(pane->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, pane);
        window->show();
        // The parameter hides the helper function of the same name, hence the qualified call.
        if (waitForLoad)
            testing_support::waitForLoad(*state);
    }

    QLineEdit *search() const
    {
        return pane->searchField();
    }
    EntryListModel *model() const
    {
        return pane->model();
    }
    EntryListView *list() const
    {
        return pane->list();
    }

    // The names in row order as the model has them now, so both the filter and the sort order show
    // in the result.
    QStringList listedNames() const
    {
        QStringList names;
        for (int row = 0; row < model()->rowCount(); ++row)
            names << model()->index(row).data(EntryListModel::NameRole).toString();
        return names;
    }

    // Gives -1 when the name is not listed, for instance because it is filtered out.
    int rowNamed(const QString &name) const
    {
        return listedNames().indexOf(name);
    }

    // The count badge's text, or none when it is hidden.
    QString countText() const
    {
        // isVisible() is true only when the parents are shown too, so this relies on the
        // constructor having shown the window.
        return pane->countBadge()->isVisible() ? pane->countBadge()->text() : QString();
    }

    QAction *clearAction() const
    {
        return search()->findChild<QAction *>(QStringLiteral("clearSearch"));
    }

    // Sends the move straight to the viewport, where item views take their mouse input. The real
    // pointer stays where it is, and the event has been handled when this returns.
    void hover(int row) const
    {
        const QPoint at = list()->visualRect(model()->index(row)).center();
        QMouseEvent move(QEvent::MouseMove, at, list()->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(list()->viewport(), &move);
    }

    // Hovers first because a tile that is neither hovered nor selected has no delete button to
    // click.
    void clickDeleteOn(int row) const
    {
        hover(row);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->deleteButtonRect(model()->index(row)).center());
    }
};

} // namespace

class TestLeftPane : public QObject {
    Q_OBJECT

private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_home;
    QString m_file;

    // Twelve entries; three mention an e-mail address under the key "Email".
    static quorvel::EntryList twelveEntries()
    {
        quorvel::EntryList entries;
        for (int i = 1; i <= 12; ++i) {
            // Entries 4, 8 and 12 get the "Email" key and the other nine a plain number, which
            // gives the "3 / 12" expected for the query "email".
            const std::string json =
                i % 4 == 0 ? "{\"user\": {\"Email\": \"x@example.com\"}}" : "{\"n\": " + std::to_string(i) + "}";
            // Entry i is i hours old, so Entry 1 is the newest and comes first in the list;
            // without a filter, Entry 4 is in row 3.
            entries.push_back(makeEntry("Entry " + std::to_string(i), json, kNow - std::chrono::hours(i)));
        }
        return entries;
    }

private slots:
    void initTestCase()
    {
        setUpProgramTest(m_home);
        m_file = QDir(m_home.path()).filePath(QStringLiteral("entries.json"));
    }

    void showsProgressWhileLoadingAndNoCount()
    {
        // Does not wait for the load, so the checks up to waitForLoad() see the pane with its
        // spinner and without a count, not even a zero.
        PaneFixture f(m_file, twelveEntries(), false);
        QVERIFY(f.state->isLoading());
        QVERIFY(f.pane->body()->findChild<Spinner *>());
        QCOMPARE(f.countText(), QString());
        QVERIFY(waitForLoad(*f.state));
        // The pane swaps its body: the spinner's place is taken by the list itself once the
        // entries are there.
        QCOMPARE(f.pane->body(), static_cast<QWidget *>(f.list()));
        QCOMPARE(f.countText(), QStringLiteral("12"));
        QCOMPARE(f.listedNames().first(), QStringLiteral("Entry 1"));
    }

    void filtersAndCounts_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<int>("listed");
        QTest::addColumn<bool>("clearShown");

        QTest::newRow("no query") << ""
                                  << "12" << false << 12 << false;
        QTest::newRow("three matches") << "email"
                                       << "3 / 12" << true << 3 << true;
        QTest::newRow("no match") << "zzz"
                                  << "0 / 12" << true << 0 << true;
        // The filter ignores spaces around the query, but the clear button goes by the raw text.
        // Three spaces therefore list all 12 entries, leave the badge plain and still offer to
        // clear the field.
        QTest::newRow("only spaces filter nothing") << "   "
                                                    << "12" << false << 12 << true;
    }

    void filtersAndCounts()
    {
        QFETCH(QString, query);
        QFETCH(QString, count);
        QFETCH(bool, highlighted);
        QFETCH(int, listed);
        QFETCH(bool, clearShown);

        PaneFixture f(m_file, twelveEntries());
        // The checks follow without waiting, so filtering has to be done by the time the key
        // events return.
        QTest::keyClicks(f.search(), query);
        QCOMPARE(f.countText(), count);
        // The tint tells that a filter is active, not that something was found: "zzz" gets it with
        // no match at all.
        QCOMPARE(f.pane->countBadge()->style().background,
                 highlighted ? theme::color::primaryTint : theme::color::surfaceHover);
        QCOMPARE(f.model()->rowCount(), listed);
        QCOMPARE(f.clearAction()->isVisible(), clearShown);
        // "zzz" is the only query in the table that lists nothing, which is why its text can be
        // written out here.
        if (listed == 0) {
            QCOMPARE(f.pane->emptyStateLines(),
                     QStringList({"No matches", "\"zzz\"", "not found in names, keys or values"}));
        }
    }

    // In the pane's fixed width a long count shows in full; the title gives way.
    void longCountIsShownInFull()
    {
        PaneFixture f(m_file, {});
        f.pane->countBadge()->setText(QStringLiteral("6936 / 10000"));
        f.pane->countBadge()->show();
        // shownText() is what the label draws after shortening, so it equals the full text only
        // when nothing was cut. The new width arrives with a later layout pass, hence the retry.
        QTRY_COMPARE(f.pane->countBadge()->findChild<ElidedLabel *>()->shownText(), QStringLiteral("6936 / 10000"));
    }

    void emptyStatesWithoutEntries()
    {
        PaneFixture f(m_file, {});
        QCOMPARE(f.pane->body()->objectName(), QStringLiteral("emptyState"));
        QCOMPARE(f.pane->emptyStateLines(), QStringList({"No saved JSON yet", "Click New to add one"}));
        QCOMPARE(f.countText(), QString());

        // The query is quoted without its outer spaces, and a search over no entries still shows a
        // count, "0 / 0", where the idle pane shows none.
        QTest::keyClicks(f.search(), QStringLiteral("  x "));
        QCOMPARE(f.pane->emptyStateLines(), QStringList({"No matches", "\"x\"", "not found in names, keys or values"}));
        QCOMPARE(f.countText(), QStringLiteral("0 / 0"));
    }

    void matchBadgesByKind()
    {
        PaneFixture f(m_file,
                      {makeEntry("Mailing list", "{\"a\": 1}", kNow - 3h),
                       makeEntry("Profile", "{\"user\": {\"Email\": \"ann@example.com\"}}", kNow - 2h),
                       makeEntry("People", "{\"names\": [\"Ann\", \"Johnny\"], \"note\": \"mail\"}", kNow - 1h)});
        // Capitals and outer spaces must not matter: the query has to find "Mailing list", "Email"
        // and "mail" alike.
        QTest::keyClicks(f.search(), QStringLiteral(" MAIL "));
        QCOMPARE(f.listedNames(), QStringList({"People", "Profile", "Mailing list"}));
        const auto kind = [&](int row) { return f.model()->index(row).data(EntryListModel::MatchTypeRole).toInt(); };
        const auto text = [&](int row) { return f.model()->index(row).data(EntryListModel::MatchTextRole).toString(); };
        // Newest first, row 0 matches in a value, row 1 in a key and row 2 in the name. The match
        // text is the whole key or value in its own spelling, so row 1 gives "Email" and not the
        // part that matched.
        QCOMPARE(kind(0), int(quorvel::MatchType::value));
        QCOMPARE(text(0), QStringLiteral("mail"));
        QCOMPARE(kind(1), int(quorvel::MatchType::key));
        QCOMPARE(text(1), QStringLiteral("Email"));
        QCOMPARE(kind(2), int(quorvel::MatchType::name));
        // A badge makes its tile taller; a name match shows none.
        const int valueRow = f.list()->visualRect(f.model()->index(0)).height();
        const int keyRow = f.list()->visualRect(f.model()->index(1)).height();
        const int nameRow = f.list()->visualRect(f.model()->index(2)).height();
        QCOMPARE(valueRow, keyRow);
        QVERIFY(nameRow < keyRow);
    }

    void escapeAndCloseIconClearTheSearch()
    {
        PaneFixture f(m_file, twelveEntries());
        // Spaces filter nothing, yet they are text in the field, so Escape has to remove them and
        // hide the clear button.
        QTest::keyClicks(f.search(), QStringLiteral("  "));
        QVERIFY(f.clearAction()->isVisible());
        QTest::keyClick(f.search(), Qt::Key_Escape);
        QCOMPARE(f.search()->text(), QString());
        QVERIFY(!f.clearAction()->isVisible());

        QTest::keyClicks(f.search(), QStringLiteral("email"));
        QCOMPARE(f.model()->rowCount(), 3);
        f.clearAction()->trigger();
        QCOMPARE(f.search()->text(), QString());
        QCOMPARE(f.model()->rowCount(), 12);
    }

    void clickSelectsAndMarksById()
    {
        PaneFixture f(m_file, twelveEntries());
        const int row = f.rowNamed(QStringLiteral("Entry 4"));
        // Clicks near the tile's top left corner instead of its centre; the checks below prove
        // that the click selected the entry.
        QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {},
                          f.list()->visualRect(f.model()->index(row)).topLeft() + QPoint(40, 10));
        QVERIFY(f.state->selected());
        QCOMPARE(f.state->selected()->name(), std::string("Entry 4"));
        QVERIFY(f.model()->index(row).data(EntryListModel::SelectedRole).toBool());

        // Filtered out: the selection stays, no tile is marked.
        QTest::keyClicks(f.search(), QStringLiteral("entry 1"));
        // "Entry 4" does not contain the query, so it has no row now. The selection lives in the
        // state and must outlast that, without the mark moving to a tile that took its place.
        QVERIFY(f.state->selected());
        for (int r = 0; r < f.model()->rowCount(); ++r)
            QVERIFY(!f.model()->index(r).data(EntryListModel::SelectedRole).toBool());

        // Renamed and saved: still marked, with its new name.
        f.search()->clear();
        // Changes the entry object that the state holds. Since the name is new, the mark can
        // survive only if it follows the entry's identity.
        f.state->selected()->setName("Renamed");
        f.state->saveEntry(f.state->selected());
        QVERIFY(waitForWrites(*f.state));
        const int renamed = f.rowNamed(QStringLiteral("Renamed"));
        // Saving must leave the tile in its row.
        QCOMPARE(renamed, row);
        QVERIFY(f.model()->index(renamed).data(EntryListModel::SelectedRole).toBool());
    }

    void deleteFromATile()
    {
        PaneFixture f(m_file, {makeEntry("Config", "{}", kNow - 2h), makeEntry("Other", "{}", kNow - 1h)});
        f.state->selectEntry(f.state->entries()[0]); // "Other" is shown
        // The exact bytes, so that a cancelled delete which rewrote the file with other content
        // would be noticed.
        const QByteArray before = readFile(m_file);
        const int row = f.rowNamed(QStringLiteral("Config"));

        // Cancel, then a click outside the dialog: nothing changes.
        for (const bool viaScrim : {false, true}) {
            f.clickDeleteOn(row);
            OverlayDialog *dialog = OverlayDialog::topmost(f.window.get());
            QVERIFY(dialog);
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(),
                     QStringLiteral("Delete Entry"));
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("dialogBody"))->text(),
                     QStringLiteral("Delete \"Config\"?"));
            // The click on the delete button did not select the tile.
            QCOMPARE(f.state->selected()->name(), std::string("Other"));
            // A point near the window's corner lies on the dialog's backdrop, outside its box.
            if (viaScrim)
                QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
            else
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Cancel")), Qt::LeftButton);
            QVERIFY(!OverlayDialog::topmost(f.window.get()));
            QCOMPARE(f.listedNames(), QStringList({"Other", "Config"}));
            QCOMPARE(readFile(m_file), before);
        }

        f.clickDeleteOn(row);
        QTest::mouseClick(OverlayDialog::topmost(f.window.get())->findChild<QPushButton *>(QStringLiteral("Delete")),
                          Qt::LeftButton);
        QVERIFY(!OverlayDialog::topmost(f.window.get()));
        QVERIFY(waitForWrites(*f.state));
        QCOMPARE(f.listedNames(), QStringList({"Other"}));
        // Deleting an entry other than the selected one leaves the selection alone.
        QCOMPARE(f.state->selected()->name(), std::string("Other"));
        QCOMPARE(readFile(m_file), fileTextOf(f.state->entries()));
    }

    void deleteButtonOnlyOnHoveredOrSelectedTiles()
    {
        PaneFixture f(m_file, twelveEntries());
        const QModelIndex first = f.model()->index(0);
        const QModelIndex second = f.model()->index(1);
        QVERIFY(!f.list()->showsDeleteButton(first));
        f.hover(0);
        QVERIFY(f.list()->showsDeleteButton(first));
        QVERIFY(!f.list()->showsDeleteButton(second));
        // The pointer is still over row 0, so the button in row 1 comes from the selection.
        // Unfiltered, the state's entries and the model's rows have the same order.
        f.state->selectEntry(f.state->entries()[1]);
        QVERIFY(f.list()->showsDeleteButton(f.model()->index(1)));
    }

    void relativeDates_data()
    {
        QTest::addColumn<qint64>("ageSeconds"); // now - updatedAt
        QTest::addColumn<QString>("shown");

        // Ages are cut down to whole units, not rounded: 59m59s is 3599 s, and 3599 / 60 gives 59
        // minutes. From seven days on the date is shown, as day/month/year without leading zeros:
        // 12 March less 7 days is "5/3/2024".
        const qint64 minute = 60, hour = 3600, day = 86400;
        QTest::newRow("just now") << qint64(30) << "0m ago";
        QTest::newRow("59m59s") << 59 * minute + 59 << "59m ago";
        QTest::newRow("one hour") << hour << "1h ago";
        QTest::newRow("23h59m") << 23 * hour + 59 * minute << "23h ago";
        QTest::newRow("24 hours") << day << "1d ago";
        QTest::newRow("6d23h") << 6 * day + 23 * hour << "6d ago";
        QTest::newRow("seven days: the date") << 7 * day << "5/3/2024";
        // Times ahead of the clock are cut towards zero: -30 s is 0 minutes, and 49 hours ahead is
        // -2 days. They stay relative however far ahead they are.
        QTest::newRow("30 s ahead") << qint64(-30) << "0m ago";
        QTest::newRow("3 min ahead") << -3 * minute << "-3m ago";
        QTest::newRow("two days ahead, never the date") << -(2 * day + hour) << "-2d ago";
        QTest::newRow("ten days ahead") << -10 * day << "-10d ago";
    }

    void relativeDates()
    {
        QFETCH(qint64, ageSeconds);
        QFETCH(QString, shown);
        const auto updated = quorvel::EntryDateTime::localAt(kNow - std::chrono::seconds(ageSeconds));
        QCOMPARE(relativeDate(updated, kNow), shown);
    }

    void tilesShowTheirRelativeDate()
    {
        // The older entry is given first, yet the newer one is expected in row 0. Eight days
        // before 12 March is past the seven-day limit, so that tile shows a date.
        PaneFixture f(m_file, {makeEntry("old", "{}", kNow - std::chrono::days(8)), makeEntry("new", "{}", kNow - 5h)});
        QCOMPARE(f.model()->index(0).data(EntryListModel::DateRole).toString(), QStringLiteral("5h ago"));
        QCOMPARE(f.model()->index(1).data(EntryListModel::DateRole).toString(), QStringLiteral("4/3/2024"));
    }
};

QTEST_MAIN(TestLeftPane)
#include "tst_left_pane.moc"
