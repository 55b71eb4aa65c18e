/*
 * Checks how files are imported and exported: which format and name an import yields, how its
 * bytes are decoded, what is refused and why, and where an export lands. Most tests put files into
 * one temporary folder, set the answer of a fake file dialog, call the import or export functions
 * and compare the results and what the dialog was asked. The last test instead drives the
 * desktop's own save dialog through the event loop. Results have layers: an error means failure,
 * an empty value means the user cancelled. The settings must be redirected into the temporary
 * folder before the first test touches them, since choosing a file also changes the stored last
 * folder.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <sys/stat.h>

#include "fake_platform_services.h"
#include "file_io.h"
#include "settings/settings.h"

using quorvel::Format;

namespace {

// Replaces whatever the file held, because WriteOnly without Append truncates. The destructor of
// QFile closes it, so the bytes are on hand for a reader once this returns. QVERIFY returns from
// this helper only; after a failed open the calling test still runs its next line.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, the same as an empty file, so callers compare with
// non-empty bytes to prove that the file exists.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Chooses where to export and writes there, as the viewer does when no question is needed.
std::expected<bool, QString> exportTo(PlatformServices &platform, const QString &content, Format format,
                                      const QString &entryName)
{
    // No target means the dialog was cancelled, which becomes false and not an error. The target's
    // replacesUncheckedFile flag is not looked at here, so an existing file is replaced without a
    // question.
    const auto target = chooseExportTarget(platform, appSettings(), format, entryName);
    if (!target)
        return false;
    const auto written = writeExportFile(target->path, content);
    if (!written)
        return std::unexpected(written.error());
    return true;
}

} // namespace

// Qt Test runs the private slots in the order of declaration, initTestCase first. A slot whose
// name ends in _data fills a table, and the slot of the same name without that ending runs once
// per row.
class TestFileIo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode and HOME keep the standard paths and the home folder away from those of the
        // user who runs the tests.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        qputenv("HOME", m_dir.path().toUtf8());
        // setPath affects only QSettings objects created afterwards, so it has to come before the
        // first use of appSettings() in the tests.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral(".config")));
    }

    // Case does not matter, and an extension that is unknown or empty falls back to JSON rather
    // than failing.
    void extToFormat_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<Format>("format");
        QTest::newRow("json") << "json" << Format::json;
        QTest::newRow("yaml") << "yaml" << Format::yaml;
        QTest::newRow("yml upper") << "YML" << Format::yaml;
        QTest::newRow("xml") << "Xml" << Format::xml;
        QTest::newRow("toml") << "toml" << Format::toml;
        QTest::newRow("properties") << "properties" << Format::properties;
        QTest::newRow("unknown") << "txt" << Format::json;
        QTest::newRow("empty") << "" << Format::json;
    }
    void extToFormat()
    {
        QFETCH(QString, extension);
        QFETCH(Format, format);
        // The leading :: is needed: inside the class the plain name would find this slot, which
        // hides the global function under test.
        QCOMPARE(::extToFormat(extension), format);
    }

    void importNamesAndFormats_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("upper-case yml") << "config.YML" << Format::yaml << "config";
        QTest::newRow("two dots") << "a.b.json" << Format::json << "a.b";
        QTest::newRow("last dot wins") << "archive.tar.yml" << Format::yaml << "archive.tar";
        QTest::newRow("upper-case JSON") << "notes.JSON" << Format::json << "notes";
        // A dot at the very start begins no extension. The whole of ".properties" is therefore the
        // name and the format falls back to JSON, while "app.properties" in the last row splits
        // into "app" and the properties format.
        QTest::newRow("only a leading dot") << ".properties" << Format::json << ".properties";
        QTest::newRow("no dot") << "README" << Format::json << "README";
        QTest::newRow("properties") << "app.properties" << Format::properties << "app";
    }
    void importNamesAndFormats()
    {
        QFETCH(QString, fileName);
        QFETCH(Format, format);
        QFETCH(QString, name);
        const QString path = m_dir.filePath(fileName);
        // Each é is the two UTF-8 bytes C3 A9, so a wrong decoding would show in the content. The
        // same line goes into the .json files too, where it is not valid JSON: import has to
        // return the text without demanding that it parses.
        writeBytes(path, "k: \xc3\xa9t\xc3\xa9\n");

        FakePlatformServices platform;
        platform.fileToOpen = path;
        const auto result = importFile(platform, appSettings());
        // The outer value says that no error occurred, the inner one that a file was chosen. Both
        // have to hold before the content may be read.
        QVERIFY(result.has_value());
        QVERIFY(result->has_value());
        QCOMPARE((*result)->content, QStringLiteral("k: été\n"));
        QCOMPARE((*result)->format, format);
        QCOMPARE((*result)->name, name);
        QCOMPARE(platform.lastOpenExtensions,
                 QStringList({"json", "jsonl", "ndjson", "yaml", "yml", "xml", "toml", "properties"}));
    }

    // Files from other systems: UTF-16 and UTF-32 by their byte order mark, XML by its declaration.
    void importReadsMarkedAndDeclaredEncodings_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("content");
        // The explicit length is needed because the bytes contain zeros, at which a QByteArray
        // built from a plain literal would end. After the mark FF FE come four two-byte units, low
        // byte first: 2 + 4 * 2 = 10 bytes. The mark itself is not part of the content.
        QTest::newRow("UTF-16LE") << "utf16.yaml" << QByteArray("\xFF\xFEk\0:\0 \0\xE9\0", 10) << "k: \u00e9";
        // The high byte comes first here: the mark 00 00 FE FF, then four bytes each for "[" and
        // "]", 12 in all.
        QTest::newRow("UTF-32BE") << "utf32.json" << QByteArray("\0\0\xFE\xFF\0\0\0[\0\0\0]", 12) << "[]";
        // There is no byte order mark, so only the declaration tells that the single byte E9 is é;
        // alone it would be invalid UTF-8. The declaration stays in the text unchanged.
        QTest::newRow("ISO-8859-1 XML") << "latin1.xml"
                                        << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><r>\xE9</r>")
                                        << "<?xml version='1.0' encoding='ISO-8859-1'?><r>\u00e9</r>";
    }
    void importReadsMarkedAndDeclaredEncodings()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, content);
        const QString path = m_dir.filePath(fileName);
        writeBytes(path, bytes);
        const auto result = readImportFile(path);
        QVERIFY2(result.has_value(), qPrintable(result.error().message));
        QCOMPARE(result->content, content);
    }

    // Which files hold JSON documents one per line, for the editor's offer to open them as an
    // array: any .jsonl or .ndjson file of two documents or more; a .json file only when its first
    // document ends its line and another follows, so that the text cannot be one document.
    void importCountsJsonLines_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("documents");
        // Lines that are empty or hold only blanks are not counted. What remains is {"a": 1}, [2]
        // and 3, the last one without a line feed, hence 3.
        QTest::newRow("jsonl, blank lines and CRLF, no final line feed")
            << "a.jsonl" << QByteArray("{\"a\": 1}\r\n\n  \t\n[2]\r\n3") << 3;
        // For this extension lines are counted without being parsed, so "1" and "{oops" make 2.
        // The same faulty first line in g.json below gives 0.
        QTest::newRow("NDJSON in capitals, a faulty line counts") << "b.NDJSON" << QByteArray("1\n{oops\n") << 2;
        // Zero stands for "nothing to offer", not for the number of documents: a single one gives
        // 0 as well.
        QTest::newRow("jsonl of one document") << "c.jsonl" << QByteArray("{\"a\": 1}\n\n") << 0;
        // The first three bytes are the UTF-8 byte order mark. It must be skipped before the first
        // line is judged, or {} would not count as a complete document.
        QTest::newRow("json, one document per line") << "d.json" << QByteArray("\xEF\xBB\xBF{}\n[1, 2]\n\"x\"\n") << 3;
        // The first line is only "{", which is no complete document, so the text is taken as one
        // document spread over several lines.
        QTest::newRow("json, one pretty document") << "e.json" << QByteArray("{\n  \"a\": [\n    1\n  ]\n}\n") << 0;
        QTest::newRow("json, one document on one line") << "f.json" << QByteArray("{\"a\": 1}\n") << 0;
        QTest::newRow("json whose first line is faulty") << "g.json" << QByteArray("{oops\n{}\n") << 0;
        QTest::newRow("YAML is never JSON Lines") << "h.yaml" << QByteArray("1\n2\n") << 0;
    }
    void importCountsJsonLines()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(int, documents);
        const QString path = m_dir.filePath(fileName);
        writeBytes(path, bytes);
        const auto result = readImportFile(path);
        QVERIFY2(result.has_value(), qPrintable(result.error().message));
        QCOMPARE(int(result->jsonLines), documents);
        // fromUtf8 drops a leading byte order mark, so for d.json both sides start at the brace.
        // Carriage returns and blank lines have to survive in the content.
        QCOMPARE(result->content, QString::fromUtf8(bytes)); // the text itself is read as it is
    }

    // With no fileToOpen set the fake dialog acts as cancelled. The outcome is a success holding
    // nothing, and the dialog is shown once, not again after the refusal.
    void importCancelledGivesNone()
    {
        FakePlatformServices platform;
        const auto result = importFile(platform, appSettings());
        QVERIFY(result.has_value());
        QVERIFY(!result->has_value());
        QCOMPARE(platform.openCalls, 1);
    }

    // The reason names the file without its folder, while the error carries the full path so that
    // the file can be read again in another encoding. In latin1.yml "name: caf" takes nine
    // characters, which puts the bad byte at column 10. In marked.json the bytes 00 D8 after the
    // mark form the unit D800, the first half of a surrogate pair whose second half never comes.
    void importFailuresGiveTheReason_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes"); // empty: the file does not exist
        QTest::addColumn<QString>("reasonStart");
        QTest::addColumn<QStringList>("encodings");
        QTest::newRow("missing file") << "gone.json" << QByteArray() << "Could not read gone.json: " << QStringList();
        QTest::newRow("not UTF-8") << "latin1.yml" << QByteArray("name: caf\xe9\n")
                                   << "Could not read latin1.yml: The text is not valid UTF-8 at line 1, column 10 "
                                      "(byte 0xE9)"
                                   << QStringList{"WINDOWS-1252"};
        // A file that says what it is gets no offer of another encoding.
        QTest::newRow("broken UTF-16") << "marked.json" << QByteArray("\xFF\xFE\x00\xD8", 4)
                                       << "Could not read marked.json: The text is not valid UTF-16LE" << QStringList();
    }
    void importFailuresGiveTheReason()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reasonStart);
        QFETCH(QStringList, encodings);
        const QString path = m_dir.filePath(fileName);
        // The missing-file row must leave the path absent; writing its empty bytes would create an
        // empty file.
        if (!bytes.isEmpty())
            writeBytes(path, bytes);

        FakePlatformServices platform;
        platform.fileToOpen = path;
        const auto result = importFile(platform, appSettings());
        QVERIFY(!result.has_value());
        QVERIFY2(result.error().message.startsWith(reasonStart), qPrintable(result.error().message));
        QCOMPARE(result.error().path, path);
        QCOMPARE(result.error().encodings, encodings);
        // Every offered encoding reads the file.
        for (const QString &encoding : encodings)
            QVERIFY(readImportFile(path, encoding).has_value());
    }

    // Devices, pipes and files too large for the editor are refused before anything is read:
    // /dev/zero never ends, and a pipe without a writer would wait for one.
    void importRefusesWhatTheEditorCannotHold()
    {
        const QString fifo = m_dir.filePath(QStringLiteral("pipe.json"));
        // mkfifo fails when the path exists, so no other test may use the name pipe.json in the
        // shared folder.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString huge = m_dir.filePath(QStringLiteral("huge.json"));
        QFile sparse(huge);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that is refused. resize sets the length
        // without writing the content, which a file system with sparse files stores in next to no
        // space.
        QVERIFY(sparse.resize(kMaxImportBytes + 1));
        sparse.close();
        // The temporary folder gets a random name, so its expected message is built from the path
        // while the test runs.
        const QList<std::pair<QString, QString>> cases = {
            {QStringLiteral("/dev/zero"), QStringLiteral("Could not read zero: it is not a regular file")},
            {fifo, QStringLiteral("Could not read pipe.json: it is not a regular file")},
            {m_dir.path(), QStringLiteral("Could not read %1: it is a folder").arg(QFileInfo(m_dir.path()).fileName())},
            {huge, QStringLiteral("Could not read huge.json: it is larger than 256 MB, the most the editor opens")},
        };
        for (const auto &[path, message] : cases) {
            const auto result = readImportFile(path);
            QVERIFY2(!result.has_value(), qPrintable(path));
            QCOMPARE(result.error().message, message);
        }
    }

    void exportSuggestionsAndPaths_data()
    {
        QTest::addColumn<QString>("entryName");
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("written");
        // Each refused character becomes one underscore and the space inside stays: "a/b: c?"
        // gives "a_b_ c_". The suggestion comes from the entry name, the written path only from
        // what the dialog returned.
        QTest::newRow("unsafe characters") << "a/b: c?" << Format::toml << "x.toml"
                                           << "a_b_ c_.toml"
                                           << "x.toml";
        QTest::newRow("spaces around") << "  Users  " << Format::yaml << "users.yaml"
                                       << "Users.yaml"
                                       << "users.yaml";
        // Nine characters give nine underscores; runs are not merged.
        QTest::newRow("every refused character") << "<>:\"/\\|?*" << Format::json << "r.json"
                                                 << "_________.json"
                                                 << "r.json";
        // Unlike on import, case counts here: ".TOML" is not ".toml", so the extension is added
        // once more.
        QTest::newRow("extension case differs") << "r" << Format::toml << "report.TOML"
                                                << "r.toml"
                                                << "report.TOML.toml";
        QTest::newRow("no extension") << "r" << Format::properties << "report"
                                      << "r.properties"
                                      << "report.properties";
    }
    void exportSuggestionsAndPaths()
    {
        QFETCH(QString, entryName);
        QFETCH(Format, format);
        QFETCH(QString, chosen);
        QFETCH(QString, suggested);
        QFETCH(QString, written);

        FakePlatformServices platform;
        platform.fileToSave = m_dir.filePath(chosen);
        const auto result = exportTo(platform, QStringLiteral("é: 1"), format, entryName);
        QVERIFY(result.has_value());
        QVERIFY(*result);
        QCOMPARE(platform.lastSaveTitle, QStringLiteral("Export file"));
        QCOMPARE(platform.lastSuggestedName, suggested);
        QCOMPARE(platform.lastSaveExtensions, QStringList{QString::fromLatin1(quorvel::fileExtension(format).data())});
        // The expected bytes also show that export writes UTF-8 with neither a byte order mark nor
        // a final line feed.
        QCOMPARE(readBytes(m_dir.filePath(written)), QByteArray("\xc3\xa9: 1"));
        QFile::remove(m_dir.filePath(written));
    }

    // An export that appended would leave "{}{}" after the second call.
    void exportTwiceReplacesTheFile()
    {
        FakePlatformServices platform;
        platform.fileToSave = m_dir.filePath(QStringLiteral("twice.json"));
        QVERIFY(exportTo(platform, QStringLiteral("{}"), Format::json, QStringLiteral("a")).value());
        QVERIFY(exportTo(platform, QStringLiteral("{}"), Format::json, QStringLiteral("a")).value());
        QCOMPARE(readBytes(*platform.fileToSave), QByteArray("{}"));
    }

    void exportCancelledWritesNothing()
    {
        FakePlatformServices platform;
        const auto result = exportTo(platform, QStringLiteral("{}"), Format::json, QStringLiteral("a"));
        QVERIFY(result.has_value());
        QVERIFY(!*result);
        // a.json is the name an entry "a" would be given as JSON. No other test may write it
        // directly into this folder, or the check would fail.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("a.json"))));
    }

    void exportFailureGivesTheReason()
    {
        FakePlatformServices platform;
        // The missing folders are not created for the user, so the write has to fail. The message
        // again holds the file name alone.
        platform.fileToSave = m_dir.filePath(QStringLiteral("no/such/folder/out.json"));
        const auto result = exportTo(platform, QStringLiteral("{}"), Format::json, QStringLiteral("a"));
        QVERIFY(!result.has_value());
        QVERIFY2(result.error().startsWith(QStringLiteral("Could not write out.json: ")), qPrintable(result.error()));
    }

    // The dialog checks the name it returns; when the extension is added after it, a file of the
    // final name is asked about before it is replaced.
    void exportAsksOnlyAboutFilesTheDialogDidNotCheck_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ask");
        QTest::newRow("extension added, file exists") << "ann"
                                                      << "ann.properties" << true;
        QTest::newRow("dialog checked that name") << "ann.properties"
                                                  << "ann.properties" << false;
        QTest::newRow("extension added, no such file") << "fresh"
                                                       << "fresh.properties" << false;
    }
    void exportAsksOnlyAboutFilesTheDialogDidNotCheck()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, path);
        QFETCH(bool, ask);
        // Written anew for each row, so the file exists in all of them. In the second row it does
        // too, yet no question is due because the chosen name already was the final one.
        writeBytes(m_dir.filePath(QStringLiteral("ann.properties")), "a=1");
        FakePlatformServices platform;
        platform.fileToSave = m_dir.filePath(chosen);
        const auto target = chooseExportTarget(platform, appSettings(), Format::properties, QStringLiteral("ann"));
        QVERIFY(target);
        QCOMPARE(target->path, m_dir.filePath(path));
        QCOMPARE(target->replacesUncheckedFile, ask);
        // Choosing a target must not touch the file; writing is a separate step left to the
        // caller.
        QCOMPARE(readBytes(m_dir.filePath(QStringLiteral("ann.properties"))), QByteArray("a=1"));
    }

    // Import and export open where the user last chose a file, whichever dialog that was.
    void dialogsOpenWhereTheLastFileWasChosen()
    {
        const QString first = m_dir.filePath(QStringLiteral("imports"));
        const QString second = m_dir.filePath(QStringLiteral("exports"));
        QDir().mkpath(first);
        QDir().mkpath(second);
        writeBytes(first + QStringLiteral("/a.json"), "{}");
        FakePlatformServices platform;
        platform.fileToOpen = first + QStringLiteral("/a.json");
        // Tests before this one may have left another folder in the settings, so the checks start
        // only after this import has stored its own.
        QVERIFY(importFile(platform, appSettings()).value());
        platform.fileToSave = second + QStringLiteral("/b.json");
        // Opens in "imports", then stores "exports" although nothing is written: the choice alone
        // counts. The second import opens there and, with fileToOpen unchanged, moves the stored
        // folder back to "imports".
        QVERIFY(chooseExportTarget(platform, appSettings(), Format::json, QStringLiteral("b")));
        QCOMPARE(platform.lastSaveFolder, first);
        QVERIFY(importFile(platform, appSettings()).value());
        QCOMPARE(platform.lastOpenFolder, second);
        QCOMPARE(appSettings().lastFileFolder(), first);
        // A new Settings object has to find the value in the store, not in the memory of the one
        // behind appSettings().
        QCOMPARE(Settings().lastFileFolder(), first); // stored for the next start
    }

    // The desktop's save dialog adds the format's extension itself, so its own "already exists"
    // question sees the final name, and it offers all files beside the format.
    void desktopSaveDialogAddsTheExtension()
    {
        QString suffix;
        QStringList filters;
        QString folder;
        // Must be scheduled before the dialog opens, since chooseFileToSave blocks until it
        // closes. The timer fires in the dialog's own event loop, while the captured locals are
        // still alive.
        QTimer::singleShot(0, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible()) {
                    suffix = dialog->defaultSuffix();
                    filters = dialog->nameFilters();
                    folder = dialog->directory().absolutePath();
                    // Closing the dialog lets the blocked call return. Its properties are read
                    // first, and the rejection is why no path comes back.
                    dialog->reject();
                }
            }
        });
        const auto chosen =
            desktopPlatformServices().chooseFileToSave(QStringLiteral("Export file"), QStringLiteral("ann.properties"),
                                                       {QStringLiteral("properties")}, m_dir.path());
        QVERIFY(!chosen);
        QCOMPARE(suffix, QStringLiteral("properties"));
        QCOMPARE(filters,
                 QStringList({QStringLiteral("PROPERTIES files (*.properties)"), QStringLiteral("All files (*)")}));
        QCOMPARE(folder, QDir(m_dir.path()).absolutePath());
    }

private:
    // Shared by all tests, so file names must not clash between them. The folder and its content
    // are removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

// Supplies main(), which creates the application object and runs the slots. The .moc file has to
// be included after the class because a Q_OBJECT class declared in a .cpp file gets its
// meta-object code that way.
QTEST_MAIN(TestFileIo)
#include "tst_file_io.moc"
