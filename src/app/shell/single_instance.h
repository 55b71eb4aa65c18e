#pragma once
// One program per user and entries file. The first start listens on a local socket; a later
// start hands its files to it and ends, so two windows never write the same entries file.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the socket; see keyFor().
    explicit SingleInstance(QString key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The key of the program that writes `entriesFile`: the socket lives in the user's runtime
    // folder (or the temporary folder), named after a hash of the user and the file's path.
    [[nodiscard]] static QString keyFor(const QString &entriesFile);

    // Hands `files` to a running program. True when one took them (this start should end).
    [[nodiscard]] bool handOver(const QStringList &files, int timeoutMs = 3000);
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
};
