#include "file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/format_error.h"
#include "core/json/json_lines.h"
#include "core/text/text_decoding.h"
#include "core/text/text_utils.h"
#include "jobs/job_control.h"
#include "platform/platform_services.h"
#include "settings/settings.h"

namespace {

// Reads what `fd` holds, up to `limit` bytes, into `bytes` (made room for `expected` of them at
// first, so a file that keeps its size is read into one buffer that is then its text). The error
// number of a failed read, ECANCELED when the job was asked to stop; 0 otherwise. Read in slices,
// so that a stop comes soon and the progress shows.
int readUpTo(int fd, qint64 limit, qint64 expected, std::string &bytes)
{
    constexpr std::size_t kSlice = std::size_t{4} * 1024 * 1024;
    JobControl *const control = JobControl::current();
    bytes.resize(std::size_t(std::min(limit, std::max<qint64>(expected, 0) + 1)));
    std::size_t filled = 0;
    while (true) {
        if (filled == bytes.size()) {
            if (qint64(filled) >= limit)
                break;
            bytes.resize(std::size_t(std::min<qint64>(limit, std::max<qint64>(qint64(filled) * 2, 4096))));
        }
        if (control && control->stopRequested())
            return ECANCELED;
        const ssize_t got = ::read(fd, bytes.data() + filled, std::min(bytes.size() - filled, kSlice));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        filled += std::size_t(got);
        if (control)
            control->setProgress(qint64(filled), std::max(expected, qint64(filled)));
    }
    bytes.resize(filled);
    return 0;
}

QString trimmedText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string_view kept = quorvel::trimmed(std::string_view(utf8.constData(), utf8.size()));
    return QString::fromUtf8(kept.data(), qsizetype(kept.size()));
}

// The extension of a file name with its dot: from the last "." on, except that a name without a
// dot, or whose only dot is its first character, has none.
QString extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {};
    return fileName.mid(dot);
}

// How many documents a file read as JSON holds when it is JSON Lines, one per line: a .jsonl or
// .ndjson file, or one whose text is not one document but lines of them (0 for one document).
std::size_t jsonLinesIn(std::string_view text, const QString &extension, quorvel::Format format)
{
    const bool named = extension.compare(QLatin1String(".jsonl"), Qt::CaseInsensitive) == 0 ||
                       extension.compare(QLatin1String(".ndjson"), Qt::CaseInsensitive) == 0;
    if (format != quorvel::Format::json || (!named && !quorvel::looksLikeJsonLines(text)))
        return 0;
    const std::size_t documents = quorvel::countJsonLines(text);
    return documents >= 2 ? documents : 0;
}

QString fileExtensionOf(quorvel::Format format)
{
    const std::string_view extension = quorvel::fileExtension(format);
    return QString::fromLatin1(extension.data(), qsizetype(extension.size()));
}

} // namespace

quorvel::Format extToFormat(const QString &extension)
{
    return quorvel::formatForExtension(extension.toUtf8().toStdString());
}

std::expected<ImportResult, ImportFailure> readImportFile(const QString &path, const QString &encoding)
{
    const QString fileName = QFileInfo(path).fileName();
    const auto failure = [&](const QString &reason, QStringList encodings = {}) {
        return std::unexpected(
            ImportFailure{QStringLiteral("Could not read %1: %2").arg(fileName, reason), path, std::move(encodings)});
    };
    // Only a regular file of a size the editor can hold is read: a device or a pipe may never
    // end (/dev/zero), and opening a pipe without a writer would wait for one. The check is
    // made on what was opened, without waiting, so a file swapped in meanwhile is caught too.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return failure(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return failure(S_ISDIR(info.st_mode) ? QStringLiteral("it is a folder")
                                             : QStringLiteral("it is not a regular file"));
    }
    const QString tooLarge = QStringLiteral("it is larger than %1 MB, the most the editor opens")
                                 .arg(kMaxImportBytes / (1024 * 1024));
    if (info.st_size > kMaxImportBytes) {
        ::close(fd);
        return failure(tooLarge);
    }
    // A file that grows while it is read stops at the limit too.
    std::string bytes;
    const int readError = readUpTo(fd, kMaxImportBytes + 1, qint64(info.st_size), bytes);
    ::close(fd);
    if (readError == ECANCELED)
        throw JobStopped();
    if (readError != 0)
        return failure(QString::fromLocal8Bit(std::strerror(readError)));
    if (qint64(bytes.size()) > kMaxImportBytes)
        return failure(tooLarge);
    const QString extension = extensionOf(fileName);
    ImportResult result;
    result.format = extToFormat(extension.mid(1));
    const bool isXml = result.format == quorvel::Format::xml;
    // UTF-16 and UTF-32 with a byte order mark, and XML in the encoding its declaration names,
    // are read as they say; anything else must be UTF-8 unless the user names an encoding.
    const std::string_view view(bytes);
    try {
        const std::string named = encoding.toStdString();
        std::optional<std::string> decoded = quorvel::decodeDocument(
            view, isXml, encoding.isEmpty() ? std::nullopt : std::optional<std::string_view>(named));
        result.jsonLines = jsonLinesIn(decoded ? std::string_view(*decoded) : view, extension, result.format);
        // UTF-8 as read is kept as it is: the bytes read are the text, without a byte order
        // mark (as a QString made of them would be).
        if (!decoded && view.starts_with("\xEF\xBB\xBF"))
            bytes.erase(0, 3);
        result.content = decoded ? SharedText(std::move(*decoded)) : SharedText(std::move(bytes));
    } catch (const quorvel::FormatError &error) {
        const bool unnamedEncoding = encoding.isEmpty() && !quorvel::byteOrderMarkEncoding(view) &&
                                     !(isXml && quorvel::xmlDeclaredEncoding(view));
        QStringList offers;
        if (unnamedEncoding) {
            for (const std::string_view offer : quorvel::likelyLegacyEncodings(view))
                offers << QString::fromLatin1(offer.data(), qsizetype(offer.size()));
        }
        return failure(QString::fromStdString(error.message()), std::move(offers));
    }
    result.name = fileName.left(fileName.size() - extension.size());
    result.path = path;
    return result;
}

std::optional<QString> chooseImportFile(PlatformServices &platform, Settings &settings)
{
    static const QStringList extensions = {
        QStringLiteral("json"), QStringLiteral("jsonl"), QStringLiteral("ndjson"), QStringLiteral("yaml"),
        QStringLiteral("yml"),  QStringLiteral("xml"),   QStringLiteral("toml"),   QStringLiteral("properties")};
    const std::optional<QString> path = platform.chooseFileToOpen(extensions, settings.lastFileFolder());
    if (!path || path->isEmpty())
        return std::nullopt;
    settings.rememberFolderOf(*path);
    return path;
}

std::expected<std::optional<ImportResult>, ImportFailure> importFile(PlatformServices &platform, Settings &settings)
{
    const std::optional<QString> path = chooseImportFile(platform, settings);
    if (!path)
        return std::optional<ImportResult>();
    std::expected<ImportResult, ImportFailure> result = readImportFile(*path);
    if (!result)
        return std::unexpected(std::move(result.error()));
    return std::optional<ImportResult>(std::move(*result));
}

QString suggestedExportName(const QString &entryName, quorvel::Format format)
{
    QString base = entryName;
    for (QChar &c : base) {
        if (QStringView(u"<>:\"/\\|?*").contains(c))
            c = QLatin1Char('_');
    }
    return trimmedText(base) + QLatin1Char('.') + fileExtensionOf(format);
}

std::optional<ExportTarget> chooseExportTarget(PlatformServices &platform, Settings &settings, quorvel::Format format,
                                               const QString &entryName)
{
    const QString extension = fileExtensionOf(format);
    const std::optional<QString> chosen = platform.chooseFileToSave(
        QStringLiteral("Export file"), suggestedExportName(entryName, format), {extension}, settings.lastFileFolder());
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    settings.rememberFolderOf(*chosen);
    ExportTarget target{*chosen};
    if (!target.path.endsWith(QLatin1Char('.') + extension, Qt::CaseSensitive)) {
        target.path += QLatin1Char('.') + extension;
        // The dialog asked about replacing the name it returned, not this one.
        target.replacesUncheckedFile = QFileInfo::exists(target.path);
    }
    return target;
}

std::expected<void, QString> writeExportFile(const QString &path, const SharedText &content)
{
    // Written beside the target and renamed over it, so a failed write never leaves half a file.
    QSaveFile file(path);
    const QString fileName = QFileInfo(path).fileName();
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(QStringLiteral("Could not write %1: %2").arg(fileName, file.errorString()));
    const std::shared_ptr<const std::string> utf8 = content.utf8();
    file.write(utf8->data(), qint64(utf8->size()));
    if (!file.commit())
        return std::unexpected(QStringLiteral("Could not write %1: %2").arg(fileName, file.errorString()));
    return {};
}
