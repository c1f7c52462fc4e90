#include "ClipboardKeeper.h"

#include "FileBytes.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The program's side of the hand-over, with stand-ins for the keeper that answer as the
// real one does.
class tst_ClipboardKeeperHandOver : public QObject
{
    Q_OBJECT

private slots:
    void handOver_data()
    {
        QTest::addColumn<QByteArray>("keeper"); // the stand-in's script; empty: none
        QTest::addColumn<bool>("kept");
        QTest::newRow("serves the text") << QByteArray("cat >/dev/null\nprintf 1\n") << true;
        // Another program copied meanwhile: nothing of the program's is left to lose.
        QTest::newRow("nothing to keep") << QByteArray("cat >/dev/null\nprintf 0\n") << true;
        QTest::newRow("ends without an answer") << QByteArray("cat >/dev/null\nexit 1\n") << false;
        QTest::newRow("answers something else")
            << QByteArray("cat >/dev/null\nprintf x\n") << false;
        QTest::newRow("no keeper in the folder") << QByteArray() << false;
    }
    void handOver()
    {
        QFETCH(QByteArray, keeper);
        QFETCH(bool, kept);
        QTemporaryDir folder;
        const QString received = folder.filePath(u"received"_s);
        if (!keeper.isEmpty()) {
            const QString path = folder.filePath(u"kaopita-clipboard"_s);
            // What the keeper was handed goes aside for a look.
            writeBytes(path, "#!/bin/sh\ntee '" + QFile::encodeName(received) + "' | " + keeper);
            QVERIFY(QFile::setPermissions(path,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        QGuiApplication::clipboard()->setText(u"（●＾＾●）"_s);
        const Result result = ClipboardKeeper::handOver(folder.path());
        QVERIFY2(result.isOk() == kept, qPrintable(result.reason()));
        if (!kept)
            QVERIFY(!result.reason().isEmpty());
        if (!keeper.isEmpty())
            QCOMPARE(readBytes(received), "0\n" + u"（●＾＾●）"_s.toUtf8());
    }
};

QTEST_MAIN(tst_ClipboardKeeperHandOver)
#include "tst_ClipboardKeeperHandOver.moc"
