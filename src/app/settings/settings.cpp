/*
 * Holds the preferences in typed members and keeps QSettings in step with them. The constructor
 * fills the members through reload(), which bounds or replaces unusable numbers; after that a
 * setter drops a value that changes nothing, updates its member and calls store(), which writes
 * and then emits changed(). The member is set before the signal, so a slot that reads the accessor
 * gets the new value. Enumerations are stored by number, so reordering their enumerators would
 * change the meaning of settings already saved.
 */
#include "settings/settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace {

QSettings stored()
{
    return QSettings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel"));
}

// These texts are the stored format: after a change to one, the value saved under the old text is
// no longer found.
QString keyName(Settings::Key key)
{
    // There is no default label, so the compiler can warn about a new Key without a case.
    switch (key) {
    case Settings::Key::lastFileFolder:
        return QStringLiteral("files/lastFolder");
    case Settings::Key::indentation:
        return QStringLiteral("editor/indentation");
    case Settings::Key::theme:
        return QStringLiteral("appearance/theme");
    case Settings::Key::zoomSteps:
        return QStringLiteral("appearance/zoomSteps");
    case Settings::Key::wordWrap:
        return QStringLiteral("editor/wordWrap");
    case Settings::Key::sortKeys:
        return QStringLiteral("editor/sortKeys");
    case Settings::Key::editorShare:
        return QStringLiteral("editor/share");
    case Settings::Key::recentFiles:
        return QStringLiteral("files/recent");
    }
    return {};
}

// An enumerator stored by its number; anything out of range (a file edited by hand) is the default.
template <typename E>
E enumOf(const QVariant &value, E last, E fallback)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    // Needs enumerators that count up from 0 without gaps, with `last` the highest. For Theme,
    // dark is 2, so 3 and -1 give the fallback; so does a missing value, which leaves `ok` false.
    if (!ok || number < 0 || number > int(last))
        return fallback;
    return E(number);
}

} // namespace

Settings::Settings(QObject *parent) : QObject(parent)
{
    reload();
}

// Assigns the members directly, since the setters would write each value back and emit changed().
void Settings::reload()
{
    const QSettings settings = stored();
    m_lastFileFolder = settings.value(keyName(Key::lastFileFolder)).toString();
    m_indentation =
        enumOf(settings.value(keyName(Key::indentation)), Indentation::compact, Indentation::twoSpaces);
    m_theme = enumOf(settings.value(keyName(Key::theme)), Theme::dark, Theme::system);
    // A stored 25 becomes 10, which zoomPercent() gives as 200.
    m_zoomSteps = std::clamp(settings.value(keyName(Key::zoomSteps), 0).toInt(), kMinZoomSteps, kMaxZoomSteps);
    m_wordWrap = settings.value(keyName(Key::wordWrap), true).toBool();
    m_sortKeys = settings.value(keyName(Key::sortKeys), false).toBool();
    m_recentFiles = settings.value(keyName(Key::recentFiles)).toStringList().mid(0, kRecentFiles);
    m_editorShare = std::clamp(settings.value(keyName(Key::editorShare), kDefaultEditorShare).toInt(), 200, 800);
}

// Expects the caller to have set the member and ruled out an unchanged value; it checks neither.
void Settings::store(Key key, const QVariant &value)
{
    stored().setValue(keyName(key), value);
    emit changed(key);
}

void Settings::rememberFolderOf(const QString &path)
{
    setLastFileFolder(QFileInfo(path).absolutePath());
}

void Settings::setLastFileFolder(const QString &folder)
{
    if (folder == m_lastFileFolder)
        return;
    m_lastFileFolder = folder;
    store(Key::lastFileFolder, folder);
}

void Settings::setIndentation(Indentation indentation)
{
    if (indentation == m_indentation)
        return;
    m_indentation = indentation;
    store(Key::indentation, int(indentation));
}

void Settings::setTheme(Theme theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    store(Key::theme, int(theme));
}

void Settings::setZoomSteps(int steps)
{
    // Clamped before the comparison, so a step past the bound is no change: at 10, a request for
    // 11 becomes 10 and returns without a write or a signal.
    steps = std::clamp(steps, kMinZoomSteps, kMaxZoomSteps);
    if (steps == m_zoomSteps)
        return;
    m_zoomSteps = steps;
    store(Key::zoomSteps, steps);
}

void Settings::setWordWrap(bool wrap)
{
    if (wrap == m_wordWrap)
        return;
    m_wordWrap = wrap;
    store(Key::wordWrap, wrap);
}

void Settings::setSortKeys(bool sort)
{
    if (sort == m_sortKeys)
        return;
    m_sortKeys = sort;
    store(Key::sortKeys, sort);
}

void Settings::setEditorShare(int thousandths)
{
    thousandths = std::clamp(thousandths, 200, 800);
    if (thousandths == m_editorShare)
        return;
    m_editorShare = thousandths;
    store(Key::editorShare, thousandths);
}

void Settings::addRecentFile(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList files = m_recentFiles;
    files.removeAll(absolute);
    files.prepend(absolute);
    files = files.mid(0, kRecentFiles);
    // Equal when the path was already first, so opening the same file again writes and signals
    // nothing.
    if (files == m_recentFiles)
        return;
    m_recentFiles = files;
    store(Key::recentFiles, files);
}

// The pointer is set once and is not cleared when the application deletes the object, so calls
// belong within the application's lifetime.
Settings &appSettings()
{
    // Parented to the application so it goes before Qt does.
    static Settings *settings = new Settings(QCoreApplication::instance());
    return *settings;
}
