#pragma once
// Importing a document file into the editor and exporting a converted text to a file. Both ask
// the user through the platform's file dialogs, which open where the user last chose a file;
// neither converts anything.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <expected>
#include <optional>

#include "core/formats/format_converter.h"
#include "jobs/shared_text.h"

class PlatformServices;
class Settings;

struct ImportResult {
    SharedText content;           // the text (held as UTF-8): UTF-8, or as its byte order mark or XML declaration says
    quorvel::Format format; // guessed from the file's extension
    QString name;                 // the file name without its extension
    QString path;                 // the file read
    // The file holds this many JSON documents, one per line (JSON Lines; 2 or more), which the
    // editor offers to open as one array; 0 otherwise.
    std::size_t jsonLines = 0;
};

// Why a file could not be imported.
struct ImportFailure {
    QString message; // a sentence naming the file and the reason
    QString path;
    // The file is text in an encoding it does not name: these are worth offering to read it in
    // (likelier first); empty for any other failure.
    QStringList encodings;
};

// The format a file extension (without its dot, any case) stands for; json for anything unknown.
[[nodiscard]] quorvel::Format extToFormat(const QString &extension);

// Lets the user pick a file to import (as importFile() does) without reading it: the path, or
// none when the user picked nothing.
[[nodiscard]] std::optional<QString> chooseImportFile(PlatformServices &platform, Settings &settings);

// Lets the user pick one json, jsonl, ndjson, yaml, yml, xml, toml or properties file and reads
// it (see readImportFile); the dialog opens in, and the choice updates, the settings' last file
// folder.
// None when the user picked nothing; a failure when the file cannot be read or is not text
// (UTF-8; UTF-16 or UTF-32 with a byte order mark; XML in the encoding its declaration names).
[[nodiscard]] std::expected<std::optional<ImportResult>, ImportFailure> importFile(PlatformServices &platform,
                                                                                   Settings &settings);

// The largest file the editor opens (the text then needs several times its size in memory).
inline constexpr qint64 kMaxImportBytes = qint64{256} * 1024 * 1024;

// Reads the file at `path` as importFile() does after the dialog (for a file dropped on the
// editor or named at start), or in `encoding` (an iconv name, e.g. one of
// ImportFailure::encodings) when one is given. Refuses, with the reason, what is not a regular
// file (a device, a pipe, a folder) and files larger than kMaxImportBytes, before reading them.
[[nodiscard]] std::expected<ImportResult, ImportFailure> readImportFile(const QString &path,
                                                                        const QString &encoding = {});

// Where an export goes, as the user chose it.
struct ExportTarget {
    QString path;
    // The extension was added after the dialog had checked the name, and a file of the final
    // name exists: the user has not yet agreed to replace it.
    bool replacesUncheckedFile = false;
};

// Lets the user choose where to save a file of `format`, suggesting a file name made from
// `entryName`; adds the format's extension when the chosen name lacks it. None when the user
// cancelled.
[[nodiscard]] std::optional<ExportTarget> chooseExportTarget(PlatformServices &platform, Settings &settings,
                                                             quorvel::Format format,
                                                             const QString &entryName);
// Writes `content` as UTF-8 to `path`, replacing an existing file; an error (a sentence naming the
// file and the reason) when it cannot be written.
[[nodiscard]] std::expected<void, QString> writeExportFile(const QString &path, const SharedText &content);

// The file name chooseExportTarget() suggests for an entry: the name with the characters that file systems
// refuse replaced by "_", trimmed, then "." and the format's extension.
[[nodiscard]] QString suggestedExportName(const QString &entryName, quorvel::Format format);
