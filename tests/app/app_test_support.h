#pragma once
// What the program's tests share: a private home folder, entries made at chosen instants, the
// entries file on disk, and platform services that record instead of acting.

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "app_state.h"
#include "core/entries/entries_file.h"
#include "core/entries/json_entry.h"
#include "fake_platform_services.h"
#include "settings/settings.h"
#include "theme.h"

namespace testing_support {

using namespace std::chrono_literals;

// Every test runs with HOME in a fresh folder, in UTC, with the program's theme.
inline void setUpProgramTest(QTemporaryDir &home)
{
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    qputenv("TZ", "UTC");
    ::tzset();
    QStandardPaths::setTestModeEnabled(true);
    // The program's settings (the last folder of the file dialogs) stay in the test's folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath(QStringLiteral(".config")));
    appSettings().reload();
    theme::install(*qApp);
}

inline quorvel::Instant instantAt(int year, unsigned month, unsigned day, int hour = 12, int minute = 0)
{
    using namespace std::chrono;
    return sys_days{std::chrono::year{year} / month / day} + hours{hour} + minutes{minute};
}

inline EntryPtr makeEntry(const std::string &name, const std::string &rawJson, quorvel::Instant at)
{
    const auto when = quorvel::EntryDateTime::localAt(at);
    return std::make_shared<quorvel::JsonEntry>(quorvel::entryIdAt(at), name, rawJson, when, when);
}

inline void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeEntries(const QString &path, const quorvel::EntryList &entries)
{
    writeFile(path, QByteArray::fromStdString(quorvel::entriesFileText(entries)));
}

// The entries file's text for `entries` in the order given.
inline QByteArray fileTextOf(const quorvel::EntryList &entries)
{
    return QByteArray::fromStdString(quorvel::entriesFileText(entries));
}

inline bool waitForLoad(const AppState &state)
{
    return QTest::qWaitFor([&] { return !state.isLoading(); }, 5000);
}

inline bool waitForWrites(const AppState &state)
{
    return QTest::qWaitFor([&] { return !state.isWriting(); }, 5000);
}

} // namespace testing_support
