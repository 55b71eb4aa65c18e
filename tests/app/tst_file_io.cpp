#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "fake_platform_services.h"
#include "file_io.h"

using quorvel::OutputFormat;

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class TestFileIo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        qputenv("HOME", m_dir.path().toUtf8());
    }

    void extToFormat_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<OutputFormat>("format");
        QTest::newRow("json") << "json" << OutputFormat::json;
        QTest::newRow("yaml") << "yaml" << OutputFormat::yaml;
        QTest::newRow("yml upper") << "YML" << OutputFormat::yaml;
        QTest::newRow("xml") << "Xml" << OutputFormat::xml;
        QTest::newRow("toml") << "toml" << OutputFormat::toml;
        QTest::newRow("properties") << "properties" << OutputFormat::properties;
        QTest::newRow("unknown") << "txt" << OutputFormat::json;
        QTest::newRow("empty") << "" << OutputFormat::json;
    }
    void extToFormat()
    {
        QFETCH(QString, extension);
        QFETCH(OutputFormat, format);
        QCOMPARE(::extToFormat(extension), format);
    }

    void importNamesAndFormats_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<OutputFormat>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("upper-case yml") << "config.YML" << OutputFormat::yaml << "config";
        QTest::newRow("two dots") << "a.b.json" << OutputFormat::json << "a.b";
        QTest::newRow("last dot wins") << "archive.tar.yml" << OutputFormat::yaml << "archive.tar";
        QTest::newRow("upper-case JSON") << "notes.JSON" << OutputFormat::json << "notes";
        QTest::newRow("only a leading dot") << ".properties" << OutputFormat::json << ".properties";
        QTest::newRow("no dot") << "README" << OutputFormat::json << "README";
        QTest::newRow("properties") << "app.properties" << OutputFormat::properties << "app";
    }
    void importNamesAndFormats()
    {
        QFETCH(QString, fileName);
        QFETCH(OutputFormat, format);
        QFETCH(QString, name);
        const QString path = m_dir.filePath(fileName);
        writeBytes(path, "k: \xc3\xa9t\xc3\xa9\n");

        FakePlatformServices platform;
        platform.fileToOpen = path;
        const auto result = importFile(platform);
        QVERIFY(result.has_value());
        QVERIFY(result->has_value());
        QCOMPARE((*result)->content, QStringLiteral("k: été\n"));
        QCOMPARE((*result)->format, format);
        QCOMPARE((*result)->name, name);
        QCOMPARE(platform.lastOpenExtensions, QStringList({"json", "yaml", "yml", "xml", "toml", "properties"}));
    }

    // Files from other systems: UTF-16 and UTF-32 by their byte order mark, XML by its declaration.
    void importReadsMarkedAndDeclaredEncodings_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("content");
        QTest::newRow("UTF-16LE") << "utf16.yaml" << QByteArray("\xFF\xFEk\0:\0 \0\xE9\0", 10) << "k: \u00e9";
        QTest::newRow("UTF-32BE") << "utf32.json" << QByteArray("\0\0\xFE\xFF\0\0\0[\0\0\0]", 12) << "[]";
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
        QVERIFY2(result.has_value(), qPrintable(result.error()));
        QCOMPARE(result->content, content);
    }

    void importCancelledGivesNone()
    {
        FakePlatformServices platform;
        const auto result = importFile(platform);
        QVERIFY(result.has_value());
        QVERIFY(!result->has_value());
        QCOMPARE(platform.openCalls, 1);
    }

    void importFailuresGiveTheReason_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes"); // empty: the file does not exist
        QTest::addColumn<QString>("reasonStart");
        QTest::newRow("missing file") << "gone.json" << QByteArray() << "Could not read gone.json: ";
        QTest::newRow("not UTF-8") << "latin1.yml" << QByteArray("name: caf\xe9\n")
                                   << "Could not read latin1.yml: The text is not valid UTF-8 at line 1, column 10 "
                                      "(byte 0xE9)";
    }
    void importFailuresGiveTheReason()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reasonStart);
        const QString path = m_dir.filePath(fileName);
        if (!bytes.isEmpty())
            writeBytes(path, bytes);

        FakePlatformServices platform;
        platform.fileToOpen = path;
        const auto result = importFile(platform);
        QVERIFY(!result.has_value());
        QVERIFY2(result.error().startsWith(reasonStart), qPrintable(result.error()));
    }

    void exportSuggestionsAndPaths_data()
    {
        QTest::addColumn<QString>("entryName");
        QTest::addColumn<OutputFormat>("format");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("written");
        QTest::newRow("unsafe characters") << "a/b: c?" << OutputFormat::toml << "x.toml"
                                           << "a_b_ c_.toml"
                                           << "x.toml";
        QTest::newRow("spaces around") << "  Users  " << OutputFormat::yaml << "users.yaml"
                                       << "Users.yaml"
                                       << "users.yaml";
        QTest::newRow("every refused character") << "<>:\"/\\|?*" << OutputFormat::json << "r.json"
                                                 << "_________.json"
                                                 << "r.json";
        QTest::newRow("extension case differs") << "r" << OutputFormat::toml << "report.TOML"
                                                << "r.toml"
                                                << "report.TOML.toml";
        QTest::newRow("no extension") << "r" << OutputFormat::properties << "report"
                                      << "r.properties"
                                      << "report.properties";
    }
    void exportSuggestionsAndPaths()
    {
        QFETCH(QString, entryName);
        QFETCH(OutputFormat, format);
        QFETCH(QString, chosen);
        QFETCH(QString, suggested);
        QFETCH(QString, written);

        FakePlatformServices platform;
        platform.fileToSave = m_dir.filePath(chosen);
        const auto result = exportFile(platform, QStringLiteral("é: 1"), format, entryName);
        QVERIFY(result.has_value());
        QVERIFY(*result);
        QCOMPARE(platform.lastSaveTitle, QStringLiteral("Export file"));
        QCOMPARE(platform.lastSuggestedName, suggested);
        QCOMPARE(platform.lastSaveExtensions, QStringList{QString::fromLatin1(quorvel::fileExtension(format).data())});
        QCOMPARE(readBytes(m_dir.filePath(written)), QByteArray("\xc3\xa9: 1"));
        QFile::remove(m_dir.filePath(written));
    }

    void exportTwiceReplacesTheFile()
    {
        FakePlatformServices platform;
        platform.fileToSave = m_dir.filePath(QStringLiteral("twice.json"));
        QVERIFY(exportFile(platform, QStringLiteral("{}"), OutputFormat::json, QStringLiteral("a")).value());
        QVERIFY(exportFile(platform, QStringLiteral("{}"), OutputFormat::json, QStringLiteral("a")).value());
        QCOMPARE(readBytes(*platform.fileToSave), QByteArray("{}"));
    }

    void exportCancelledWritesNothing()
    {
        FakePlatformServices platform;
        const auto result = exportFile(platform, QStringLiteral("{}"), OutputFormat::json, QStringLiteral("a"));
        QVERIFY(result.has_value());
        QVERIFY(!*result);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("a.json"))));
    }

    void exportFailureGivesTheReason()
    {
        FakePlatformServices platform;
        platform.fileToSave = m_dir.filePath(QStringLiteral("no/such/folder/out.json"));
        const auto result = exportFile(platform, QStringLiteral("{}"), OutputFormat::json, QStringLiteral("a"));
        QVERIFY(!result.has_value());
        QVERIFY2(result.error().startsWith(QStringLiteral("Could not write out.json: ")), qPrintable(result.error()));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestFileIo)
#include "tst_file_io.moc"
