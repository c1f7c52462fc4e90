#pragma once

#include "Posix.h"
#include "StartRequest.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

// The running copy's end of the channel a second start talks through: a socket, mode
// 0600, in the socket folder (the program folder, or the program's folder in the user's
// runtime folder) that takes a request from a process of this user only and answers it.
// Each caller is read as its bytes come, with a deadline of its own, so a caller that
// connects and sends nothing holds up neither the window nor the next caller. Only the
// copy that holds the one-copy lock listens, and a socket at the name is taken for a
// killed copy's only when nobody listens on it any more.
class RunningCopyListener : public QObject
{
    Q_OBJECT

public:
    // How long a connected start may take to hand over its few bytes.
    static constexpr int RequestMilliseconds = 1000;
    // Callers read at once; one more is turned away until one of them is done.
    static constexpr std::size_t MaxCallers = 16;

    explicit RunningCopyListener(QObject *parent = nullptr);
    ~RunningCopyListener() override;

    // Starts listening; false with the reason when it can't. A file of another kind, or of
    // another user, at the socket's name is left alone, and so is a socket another copy
    // listens on. In a folder of another user the socket is that user's, as the program's
    // other files are.
    bool listen(const QString &socketFolder);
    // Stops listening and removes the socket, if it is still the one this copy made.
    void close();
    const QString &reason() const { return m_reason; }

signals:
    void startRequested(const StartRequest &request);

private:
    struct Caller {
        Posix::Descriptor fd;
        QByteArray bytes;
        QSocketNotifier *notifier = nullptr;
        QTimer *deadline = nullptr;
    };

    void accept();
    void read(Caller *caller);
    void drop(Caller *caller);
    bool fail(const QString &what, int error);
    void removeSocket(int folder);

    QString m_socketFolder;
    QString m_reason;
    Posix::Descriptor m_fd;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QSocketNotifier *m_notifier = nullptr;
    std::vector<std::unique_ptr<Caller>> m_callers;
};
