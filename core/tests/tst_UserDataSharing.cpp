#include "EntriesOnDisk.h"
#include "FileBytes.h"
#include "UserDataFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Two copies of the program in two program folders, sharing one user data file through a
// symbolic link, register and delete at the same time.
class tst_UserDataSharing : public QObject
{
    Q_OBJECT

private slots:
    void registerAndDelete_inTwoCopies_loseNothing()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"a"_s));
        QVERIFY(QDir(dir.path()).mkdir(u"b"_s));
        const QString file = dir.filePath(u"a/user.dat"_s);
        writeBytes(file, "(^_^)\r\n");
        QVERIFY(QFile::link(file, dir.filePath(u"b/user.dat"_s)));

        constexpr int rounds = 1500; // each: that many registers, a third as many deletes
        QProcess copies[2];
        const QString folders[2] = {dir.filePath(u"a"_s), dir.filePath(u"b"_s)};
        const QString tags[2] = {u"A"_s, u"B"_s};
        for (int i = 0; i < 2; ++i) {
            copies[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
            copies[i].start(QStringLiteral(KAOPITA_USERDATA_WORKER),
                            {folders[i], tags[i], QString::number(rounds)});
        }
        QSet<QString> stored{u"(^_^)"_s};
        int deletes = 0;
        for (QProcess &copy : copies) {
            QVERIFY(copy.waitForFinished(100000));
            QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
            QCOMPARE(copy.exitCode(), 0);
            const QList<QByteArray> lines = copy.readAllStandardOutput().split('\n');
            for (const QByteArray &line : lines) {
                if (line.startsWith('+')) {
                    stored.insert(QString::fromUtf8(line.mid(1)));
                } else if (line.startsWith('-')) {
                    QVERIFY(stored.remove(QString::fromUtf8(line.mid(1))));
                    ++deletes;
                }
            }
        }
        QCOMPARE(deletes, 2 * (rounds / 3));

        // Every register reported done is there, and every delete is gone.
        const QStringList entries = entriesOnDisk(file);
        QCOMPARE(entries.size(), stored.size());
        QCOMPARE(QSet<QString>(entries.begin(), entries.end()), stored);
        QVERIFY(QFileInfo(dir.filePath(u"b/user.dat"_s)).isSymLink());
        QCOMPARE(QDir(dir.filePath(u"a"_s)).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"user.dat"_s});
    }
};

QTEST_GUILESS_MAIN(tst_UserDataSharing)
#include "tst_UserDataSharing.moc"
