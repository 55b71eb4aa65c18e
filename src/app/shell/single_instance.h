#pragma once
// One program per user and entries file. The first start holds a lock for as long as it runs
// and listens on a local socket; a later start hands its files to it and ends, so two windows
// never write the same entries file. A first program that is alive but busy (its window's
// thread blocked) is waited for, never replaced.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;
namespace quorvel {
class FileLock;
}

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the socket; see keyFor().
    explicit SingleInstance(QString key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The key of the program that writes `entriesFile`: the socket lives in the user's runtime
    // folder (or the temporary folder), named after a hash of the user and the file's path.
    [[nodiscard]] static QString keyFor(const QString &entriesFile);

    // How a start goes on (see start()).
    enum class Start {
        handedOver, // a running program took the files: end
        first,      // no other program runs: this one holds the lock and listens
        busy,       // another program runs but did not answer in time: tell the user and end
    };
    // Hands `files` to a running program, or else becomes the first one. A program that holds
    // the lock but does not answer within `timeoutMs` is given `busyTimeoutMs` more.
    [[nodiscard]] Start start(const QStringList &files, int timeoutMs = 3000, int busyTimeoutMs = 30000);

    // Hands `files` to a running program. True when one took them (this start should end).
    [[nodiscard]] bool handOver(const QStringList &files, int timeoutMs = 3000);
    // Takes the lock that marks the running program, held until this object dies; false when
    // another living program holds it. The kernel lets it go when the holder dies, however.
    [[nodiscard]] bool claim();
    // Starts answering later starts; false when the socket cannot be opened (the program then
    // runs on its own).
    bool listen();

signals:
    // A later start was made with these files (possibly none): bring the window forward.
    void activated(const QStringList &files);

private:
    void accept();

    QString m_key;
    QLocalServer *m_server = nullptr;
    std::unique_ptr<quorvel::FileLock> m_lock;
};
