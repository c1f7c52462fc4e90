#include "TextFile.h"

#include "FileBytes.h"
#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray oldBytes("old line\r\nsecond\r\n");

} // namespace

class tst_TextFile : public QObject
{
    Q_OBJECT

private slots:
    void read_givesBytesUnchanged();
    void read_missingFile_failsWithReason();
    void replace_writesWholeFile_data();
    void replace_writesWholeFile();
    void replace_diskFull_leavesOldFile();
    void replace_readOnlyFolder_leavesOldFile();
    void append_addsBytesAtEnd_data();
    void append_addsBytesAtEnd();
    void append_diskFull_cutsBack_data();
    void append_diskFull_cutsBack();
    void append_readOnlyFile_leavesFile();
};

void tst_TextFile::read_givesBytesUnchanged()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.txt"_s);
    const QByteArray bytes("\x8A\xE7\r\n\0\xFF\n", 7);
    writeBytes(path, bytes);
    const TextFile::ReadResult read = TextFile::read(path);
    QVERIFY(read.result);
    QCOMPARE(read.bytes, bytes);
}

void tst_TextFile::read_missingFile_failsWithReason()
{
    QTemporaryDir dir;
    const TextFile::ReadResult read = TextFile::read(dir.filePath(u"missing.txt"_s));
    QCOMPARE(read.result.code(), Result::Code::OpenFailed);
    QVERIFY(!read.result.reason().isEmpty());
}

void tst_TextFile::replace_writesWholeFile_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("newFile") << false;
    QTest::newRow("existingFile") << true;
}

void tst_TextFile::replace_writesWholeFile()
{
    QFETCH(bool, existing);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"kaopita.ini"_s);
    if (existing)
        writeBytes(path, oldBytes + oldBytes);
    QVERIFY(TextFile::replace(path, "new\r\n"));
    QCOMPARE(readBytes(path), QByteArray("new\r\n"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"kaopita.ini"_s});
}

void tst_TextFile::replace_diskFull_leavesOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"kaopita.ini"_s);
    writeBytes(path, oldBytes);
    Result result;
    {
        const FileSizeLimit limit(4);
        result = TextFile::replace(path, QByteArray(100, 'x'));
    }
    QCOMPARE(result.code(), Result::Code::WriteFailed);
    QVERIFY(!result.reason().isEmpty());
    QCOMPARE(readBytes(path), oldBytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"kaopita.ini"_s});
}

void tst_TextFile::replace_readOnlyFolder_leavesOldFile()
{
    if (geteuid() == 0)
        QSKIP("root ignores folder permissions, so the folder cannot be made read-only");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"kaopita.ini"_s);
    writeBytes(path, oldBytes);
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    const Result result = TextFile::replace(path, "new\r\n");
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!result);
    QVERIFY(!result.reason().isEmpty());
    QCOMPARE(readBytes(path), oldBytes);
}

void tst_TextFile::append_addsBytesAtEnd_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("missingFile_created") << false;
    QTest::newRow("existingFile") << true;
}

void tst_TextFile::append_addsBytesAtEnd()
{
    QFETCH(bool, existing);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    if (existing)
        writeBytes(path, oldBytes);
    QVERIFY(TextFile::append(path, "(^_^)\r\n"));
    QCOMPARE(readBytes(path), (existing ? oldBytes : QByteArray()) + "(^_^)\r\n");
}

void tst_TextFile::append_diskFull_cutsBack_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("room"); // bytes the file may still grow by

    QTest::newRow("fullAtFirstByte") << true << 0;
    QTest::newRow("fullPartWay") << true << 3;
    QTest::newRow("fullOneByteShort") << true << 6;
    QTest::newRow("missingFile_fullAtFirstByte_notCreated") << false << 0;
    QTest::newRow("missingFile_fullPartWay_notCreated") << false << 3;
}

void tst_TextFile::append_diskFull_cutsBack()
{
    QFETCH(bool, existing);
    QFETCH(int, room);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    if (existing)
        writeBytes(path, oldBytes);
    const QByteArray before = existing ? oldBytes : QByteArray();

    Result result;
    {
        const FileSizeLimit limit(rlim_t(before.size() + room));
        result = TextFile::append(path, "(^_^)\r\n");
    }
    QCOMPARE(result.code(), Result::Code::WriteFailed);
    QVERIFY2(!result.reason().isEmpty(), "the system's reason is passed on");
    QCOMPARE(readBytes(path), existing ? before : NoFile);
}

void tst_TextFile::append_readOnlyFile_leavesFile()
{
    if (geteuid() == 0)
        QSKIP("root ignores file permissions, so the file cannot be made read-only");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"user.dat"_s);
    writeBytes(path, oldBytes);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    const Result result = TextFile::append(path, "(^_^)\r\n");
    QCOMPARE(result.code(), Result::Code::OpenFailed);
    QVERIFY(!result.reason().isEmpty());
    QCOMPARE(readBytes(path), oldBytes);
}

QTEST_APPLESS_MAIN(tst_TextFile)
#include "tst_TextFile.moc"
