#pragma once

#include "Posix.h"
#include "StartRequest.h"

#include <QObject>
#include <QString>

class QSocketNotifier;

// The running copy's end of the channel a second start talks through: a socket in the
// program folder, mode 0600, that takes a request from a process of this user only, with a
// bounded wait for its bytes, and answers it. Only the copy that holds the one-copy lock
// listens, so the socket it replaces is one a copy left behind when it was killed.
class RunningCopyListener : public QObject
{
    Q_OBJECT

public:
    explicit RunningCopyListener(QObject *parent = nullptr);
    ~RunningCopyListener() override;

    // Starts listening; false with the reason when it can't. A file of another kind, or of
    // another user, at the socket's name is left alone.
    bool listen(const QString &programFolder);
    // Stops listening and removes the socket, if it is still the one this copy made.
    void close();
    const QString &reason() const { return m_reason; }

signals:
    void startRequested(const StartRequest &request);

private:
    void accept();
    bool fail(const QString &what);

    QString m_programFolder;
    QString m_reason;
    Posix::Descriptor m_fd;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QSocketNotifier *m_notifier = nullptr;
};
