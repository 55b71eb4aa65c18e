// The user's preferences: defaults before any choice, one signal per change naming it, kept for
// the next start, and values edited by hand that make no sense read as the defaults.

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/settings.h"

// Checks that preferences survive from one Settings object to the next and that bad stored values
// are tamed when read. Tests change values through the setters, or write them directly with
// QSettings under the same organisation and program name, and then read them through a Settings
// object. init() must run first, as it points QSettings at an empty folder for each test; without
// it, values from one test would reach the next.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           m_home->filePath(QStringLiteral(".config")));
    }

    void defaultsBeforeAnyChoice()
    {
        const Settings settings;
        QCOMPARE(settings.lastFileFolder(), QString());
        QCOMPARE(settings.indentation(), Settings::Indentation::twoSpaces);
        QCOMPARE(settings.theme(), Settings::Theme::system);
        // Zoom is stored in steps around 0, which stands for 100 percent; two steps give 120 in
        // the test below.
        QCOMPARE(settings.zoomSteps(), 0);
        QCOMPARE(settings.zoomPercent(), 100);
        QVERIFY(settings.wordWrap());
        QVERIFY(!settings.sortKeys());
    }

    void eachChangeIsToldOnceAndKeptForTheNextStart()
    {
        Settings settings;
        QSignalSpy changed(&settings, &Settings::changed);
        // The file need not exist: its path is enough to get the folder "docs".
        settings.rememberFolderOf(m_home->filePath(QStringLiteral("docs/a.json")));
        settings.setIndentation(Settings::Indentation::compact);
        settings.setTheme(Settings::Theme::dark);
        settings.setZoomSteps(2);
        settings.setWordWrap(false);
        settings.setWordWrap(false); // no change, no signal
        settings.setSortKeys(true);
        // Seven calls give six signals, because the second setWordWrap(false) changes nothing.
        // Word wrap is therefore at index 4 and the sort order at index 5.
        QCOMPARE(changed.count(), 6);
        QCOMPARE(changed[0][0].value<Settings::Key>(), Settings::Key::lastFileFolder);
        QCOMPARE(changed[4][0].value<Settings::Key>(), Settings::Key::wordWrap);
        QCOMPARE(changed[5][0].value<Settings::Key>(), Settings::Key::sortKeys);

        // Read while the first object still exists, so a change must be stored when it is made and
        // not at destruction.
        const Settings next;
        QCOMPARE(next.lastFileFolder(), m_home->filePath(QStringLiteral("docs")));
        QCOMPARE(next.indentation(), Settings::Indentation::compact);
        QCOMPARE(next.theme(), Settings::Theme::dark);
        QCOMPARE(next.zoomPercent(), 120);
        QVERIFY(!next.wordWrap());
        QVERIFY(next.sortKeys());
    }

    // The last ten files, newest first, each once, kept for the next start.
    void recentFilesKeepTheLastTen()
    {
        Settings settings;
        // Twelve files push out f0 and f1 and leave f11 down to f2. Adding f5 again moves it to
        // the front without pushing out another, so f11 comes second.
        for (int i = 0; i < 12; ++i)
            settings.addRecentFile(m_home->filePath(QStringLiteral("f%1.json").arg(i)));
        settings.addRecentFile(m_home->filePath(QStringLiteral("f5.json")));
        const QStringList files = Settings().recentFiles();
        QCOMPARE(files.size(), Settings::kRecentFiles);
        QCOMPARE(files.first(), m_home->filePath(QStringLiteral("f5.json")));
        QCOMPARE(files.count(m_home->filePath(QStringLiteral("f5.json"))), 1);
        QCOMPARE(files[1], m_home->filePath(QStringLiteral("f11.json")));
        QVERIFY(!files.contains(m_home->filePath(QStringLiteral("f1.json"))));
    }

    // Read once: a value written behind the object's back shows only after reload().
    void readOnce()
    {
        Settings settings;
        QSettings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel")).setValue(QStringLiteral("editor/wordWrap"), false);
        QVERIFY(settings.wordWrap());
        settings.reload();
        QVERIFY(!settings.wordWrap());
    }

    void valuesOutOfRangeReadAsDefaultsOrBounds()
    {
        {
            // The inner block destroys this object, which writes its values out, before Settings
            // reads them.
            QSettings stored(QStringLiteral("Quorvel"), QStringLiteral("Quorvel"));
            stored.setValue(QStringLiteral("editor/indentation"), 7);
            stored.setValue(QStringLiteral("appearance/theme"), QStringLiteral("purple"));
            stored.setValue(QStringLiteral("appearance/zoomSteps"), 99);
        }
        Settings settings;
        QCOMPARE(settings.indentation(), Settings::Indentation::twoSpaces);
        QCOMPARE(settings.theme(), Settings::Theme::system);
        // A number beyond the range is held to the nearest bound, while an unknown indentation or
        // theme falls back to its default. The setter applies the lower bound in the same way.
        QCOMPARE(settings.zoomSteps(), Settings::kMaxZoomSteps);
        settings.setZoomSteps(-100);
        QCOMPARE(settings.zoomSteps(), Settings::kMinZoomSteps);
    }

private:
    // Held by pointer so that init() can put a new folder in its place; the old one is then
    // deleted with its contents.
    std::unique_ptr<QTemporaryDir> m_home;
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
