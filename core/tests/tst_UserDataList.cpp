#include "UserDataList.h"

#include "FileBytes.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The rules of the user's list without a window: what each command changes in the file, in
// the entries and in which commands are offered. Each case has a program folder of its own.
class tst_UserDataList : public QObject
{
    Q_OBJECT

private:
    struct Folder {
        QTemporaryDir dir;
        UserDataList list{dir.path()};
        QString path(const QString &name = u"user.dat"_s) const { return dir.filePath(name); }
    };

private slots:
    void newList_namesUserDatInProgramFolder()
    {
        Folder f;
        QCOMPARE(f.list.name(), u"user.dat"_s);
        QCOMPARE(f.list.path(), f.path());
        QVERIFY(!f.list.isShown());
        QVERIFY(!f.list.canDelete());
        QVERIFY(!f.list.canEditData());
    }

    void commandStates_followEachStep_data()
    {
        // Steps: L load, G built-in genre, A add "x", R remove entry 0.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("canDelete");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("entries");

        QTest::newRow("load with entries offers delete") << "a\r\n"_ba << u"L"_s << true << true << QStringList{u"a"_s};
        QTest::newRow("load of no entries offers nothing") << NoFile << u"L"_s << false << true << QStringList{};
        QTest::newRow("empty load keeps an earlier offer") << "a\r\n"_ba << u"LRAGL"_s << true << true << QStringList{u"x"_s};
        QTest::newRow("built-in genre withdraws delete") << "a\r\n"_ba << u"LG"_s << false << false << QStringList{};
        QTest::newRow("add under a built-in genre offers delete, lists nothing")
            << "a\r\n"_ba << u"GA"_s << true << false << QStringList{};
        QTest::newRow("add while shown lists the entry")
            << "a\r\n"_ba << u"LA"_s << true << true << (QStringList{u"a"_s, u"x"_s});
        QTest::newRow("removing the last entry withdraws delete") << "a\r\n"_ba << u"LR"_s << false << true << QStringList{};
    }
    void commandStates_followEachStep()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, steps);
        Folder f;
        if (bytes != NoFile)
            writeBytes(f.path(), bytes);
        for (const QChar step : steps) {
            switch (step.unicode()) {
            case u'L': QVERIFY(f.list.load()); break;
            case u'G': f.list.showBuiltInGenre(); break;
            case u'A': QVERIFY(f.list.add(u"x"_s)); break;
            case u'R': QVERIFY(f.list.remove(0)); break;
            }
        }
        QTEST(f.list.canDelete(), "canDelete");
        QTEST(f.list.isShown(), "shown");
        QTEST(f.list.entries(), "entries");
    }

    void editData_offeredAtStartOnlyWhenFileExists_andByAdd()
    {
        Folder f;
        f.list.offerEditDataIfFileExists();
        QVERIFY(!f.list.canEditData());
        QVERIFY(f.list.add(u"x"_s));
        QVERIFY(f.list.canEditData());

        Folder g;
        writeBytes(g.path(), "\r\n");
        g.list.offerEditDataIfFileExists();
        QVERIFY(g.list.canEditData());
    }

    void remove_afterChangeOnDisk_refusesAndWritesNothing()
    {
        Folder f;
        writeBytes(f.path(), "a\r\nb\r\n");
        QVERIFY(f.list.load());
        writeBytes(f.path(), "a\r\nb\r\nc\r\n");
        const Result removed = f.list.remove(0);
        QCOMPARE(removed.code(), Result::Code::ChangedOnDisk);
        QCOMPARE(readBytes(f.path()), "a\r\nb\r\nc\r\n"_ba);
        QCOMPARE(f.list.entries(), (QStringList{u"a"_s, u"b"_s}));
        QVERIFY(f.list.canDelete());
    }

    void remove_withEqualEntries_removesOnlyThatOne()
    {
        Folder f;
        writeBytes(f.path(), "a\r\nb\r\na\r\n");
        QVERIFY(f.list.load());
        QVERIFY(f.list.remove(2));
        QCOMPARE(f.list.entries(), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(readBytes(f.path()), "a\r\nb\r\n"_ba);
    }

    void setName_whileShown_loadsTheNewFile()
    {
        Folder f;
        writeBytes(f.path(), "a\r\n");
        writeBytes(f.path(u"other.dat"_s), "b\r\nc\r\n");
        QVERIFY(f.list.load());
        QVERIFY(f.list.setName(u"other.dat"_s));
        QCOMPARE(f.list.path(), f.path(u"other.dat"_s));
        QCOMPARE(f.list.entries(), (QStringList{u"b"_s, u"c"_s}));
        // A name whose file is not there yet shows no entries.
        QVERIFY(f.list.setName(u"new"_s));
        QCOMPARE(f.list.entries(), QStringList{});
        QVERIFY(f.list.isShown());
    }

    void setName_underBuiltInGenre_onlyRenames()
    {
        Folder f;
        writeBytes(f.path(u"other.dat"_s), "b\r\n");
        QVERIFY(f.list.setName(u"other.dat"_s));
        QVERIFY(!f.list.isShown());
        QCOMPARE(f.list.entries(), QStringList{});
        QVERIFY(!f.list.canDelete());
    }

    void setName_refused_changesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("folder separator") << u"sub/user.dat"_s;
        QTest::newRow("parent folder") << u".."_s;
        QTest::newRow("not in code page 932") << u"😀.dat"_s;
    }
    void setName_refused_changesNothing()
    {
        QFETCH(QString, name);
        Folder f;
        QCOMPARE(f.list.setName(name).code(), Result::Code::NameRefused);
        QCOMPARE(f.list.name(), u"user.dat"_s);
        QCOMPARE(f.list.path(), f.path());
    }
};

QTEST_GUILESS_MAIN(tst_UserDataList)
#include "tst_UserDataList.moc"
