#include "shell/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <chrono>

#include "core/entries/file_lock.h"

namespace {

// A hand-over is one line of JSON (an array of absolute paths); the answer is "ok".
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
constexpr qsizetype kMaxMessage = 1 << 20;

QString userName()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

} // namespace

SingleInstance::SingleInstance(QString key, QObject *parent) : QObject(parent), m_key(std::move(key)) {}

SingleInstance::~SingleInstance() = default;

SingleInstance::Start SingleInstance::start(const QStringList &files, int timeoutMs, int busyTimeoutMs)
{
    if (handOver(files, timeoutMs))
        return Start::handedOver;
    if (claim()) {
        listen();
        return Start::first;
    }
    // Alive but not answering: its window's thread is blocked for now. Taking over its socket
    // would make two windows on one entries file.
    return handOver(files, busyTimeoutMs) ? Start::handedOver : Start::busy;
}

bool SingleInstance::claim()
{
    if (m_lock)
        return true;
    // The lock sits beside the socket: in the user's runtime folder, or the temporary folder.
    const QString base = QDir::isAbsolutePath(m_key) ? m_key : QDir(QDir::tempPath()).filePath(m_key);
    auto lock = quorvel::FileLock::acquire(std::filesystem::path(base.toStdU16String()), std::chrono::milliseconds{0});
    if (!lock)
        return false;
    m_lock = std::make_unique<quorvel::FileLock>(std::move(*lock));
    return true;
}

QString SingleInstance::keyFor(const QString &entriesFile)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(userName().toUtf8());
    hash.addData(QByteArrayLiteral("\n"));
    hash.addData(QDir::cleanPath(QDir(entriesFile).absolutePath()).toUtf8());
    const QString name = QStringLiteral("quorvel-") + QString::fromLatin1(hash.result().toHex().left(24));
    // The runtime folder belongs to the user alone; without one, Qt's default (the temporary
    // folder) is used and the server limits access to the user.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

bool SingleInstance::handOver(const QStringList &files, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message = QJsonDocument(QJsonArray::fromStringList(files)).toJson(QJsonDocument::Compact);
    message += '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (answer.size() < kAnswer.size() && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    return answer.startsWith(kAnswer);
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_key)) {
        // Nobody answered handOver(), so a socket left by a program that died is in the way.
        QLocalServer::removeServer(m_key);
        if (!m_server->listen(m_key))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxMessage)
                    socket->abort();
                return;
            }
            const QJsonDocument document = QJsonDocument::fromJson(socket->readLine(kMaxMessage).trimmed());
            socket->write(kAnswer);
            socket->flush();
            QStringList files;
            for (const QJsonValue &value : document.array()) {
                if (value.isString())
                    files << value.toString();
            }
            emit activated(files);
        });
    }
}
