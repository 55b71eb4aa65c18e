#pragma once
// The user's preferences: read from the program's settings once, when made; changed only through
// this object, which writes the change through and says what changed. Screens read the typed
// accessors and follow changed() instead of opening QSettings themselves.

#include <QObject>
#include <QString>
#include <QStringList>

class Settings : public QObject {
    Q_OBJECT
public:
    // The preferences, by name, as changed() tells them.
    enum class Key { lastFileFolder, indentation, theme, zoomSteps, wordWrap, editorShare, recentFiles, sortKeys };
    Q_ENUM(Key)

    // How the JSON output of the editor and viewer (and what Copy and Export take) is indented;
    // compact has no white space at all.
    enum class Indentation { twoSpaces, fourSpaces, tab, compact };
    Q_ENUM(Indentation)
    // The colours: the desktop's choice, or always light or dark.
    enum class Theme { system, light, dark };
    Q_ENUM(Theme)

    // Zoom is kept as steps from 100 % (each step is kZoomStepPercent), within the bounds.
    static constexpr int kZoomStepPercent = 10;
    static constexpr int kMinZoomSteps = -5;
    static constexpr int kMaxZoomSteps = 10;

    explicit Settings(QObject *parent = nullptr);

    // Reads the stored preferences again (a test's fresh home folder); says nothing.
    void reload();

    // Where the import and export dialogs open: where the user last chose a file, or empty.
    [[nodiscard]] QString lastFileFolder() const
    {
        return m_lastFileFolder;
    }
    // Remembers the folder of the chosen file `path`.
    void rememberFolderOf(const QString &path);
    void setLastFileFolder(const QString &folder);

    [[nodiscard]] Indentation indentation() const
    {
        return m_indentation;
    }
    void setIndentation(Indentation indentation);

    [[nodiscard]] Theme theme() const
    {
        return m_theme;
    }
    void setTheme(Theme theme);

    // 0 is 100 %.
    [[nodiscard]] int zoomSteps() const
    {
        return m_zoomSteps;
    }
    [[nodiscard]] int zoomPercent() const
    {
        return 100 + m_zoomSteps * kZoomStepPercent;
    }
    // Kept within kMinZoomSteps..kMaxZoomSteps.
    void setZoomSteps(int steps);

    [[nodiscard]] bool wordWrap() const
    {
        return m_wordWrap;
    }
    void setWordWrap(bool wrap);

    // Members of JSON output objects sorted by name.
    [[nodiscard]] bool sortKeys() const
    {
        return m_sortKeys;
    }
    void setSortKeys(bool sort);

    // The entry editor's source column's share of the width beside the output, in thousandths
    // (the divider as the user left it). At first a little over half: at the window's first size
    // the source toolbar then fits on one row. Kept within 200..800.
    static constexpr int kDefaultEditorShare = 570;
    [[nodiscard]] int editorShare() const
    {
        return m_editorShare;
    }
    void setEditorShare(int thousandths);

    // The files last opened or imported into the editor, newest first, at most kRecentFiles.
    static constexpr qsizetype kRecentFiles = 10;
    [[nodiscard]] QStringList recentFiles() const
    {
        return m_recentFiles;
    }
    // Puts `path` (made absolute) first, dropping an earlier mention and the oldest past ten.
    void addRecentFile(const QString &path);

signals:
    void changed(Settings::Key key);

private:
    void store(Key key, const QVariant &value);

    QString m_lastFileFolder;
    Indentation m_indentation = Indentation::twoSpaces;
    Theme m_theme = Theme::system;
    int m_zoomSteps = 0;
    bool m_wordWrap = true;
    bool m_sortKeys = false;
    int m_editorShare = 500;
    QStringList m_recentFiles;
};

// The program's one Settings object, made on first use (after the QApplication).
[[nodiscard]] Settings &appSettings();
