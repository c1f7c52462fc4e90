#include "Catalogue.h"
#include "DictionaryExport.h"

#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "ResultChecks.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// One line of the dictionary, split at its TABs.
using Fields = QStringList;

// The lines after the comment line at the top, each split into its fields.
QList<Fields> wordLines(const QByteArray &bytes)
{
    QList<Fields> lines;
    const QList<QByteArray> all = bytes.split('\n');
    for (qsizetype i = 1; i < all.size(); ++i) {
        if (!all[i].isEmpty())
            lines << QString::fromUtf8(all[i]).split(u'\t');
    }
    return lines;
}

QList<Fields> linesUnder(const QList<Fields> &lines, const QString &reading)
{
    QList<Fields> under;
    for (const Fields &line : lines) {
        if (line.value(0) == reading)
            under << line;
    }
    return under;
}

// The readings as they follow one another, each once.
QStringList readingsInOrder(const QList<Fields> &lines)
{
    QStringList readings;
    for (const Fields &line : lines) {
        if (readings.isEmpty() || readings.constLast() != line.value(0))
            readings << line.value(0);
    }
    return readings;
}

// The catalogue's own lines: 313 entries, of which ことば lists (爆) twice.
constexpr qsizetype CatalogueWritten = 312;
constexpr qsizetype CatalogueLeftOut = 1;

} // namespace

// The dictionary of the catalogue and the user's entries, and where it may be written.
class tst_DictionaryExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temporary;
    QString m_program;   // the program folder
    QString m_elsewhere; // where the user keeps the dictionary

    QString userDataPath() const { return m_program + u"/user.dat"_s; }
    ResultOf<DictionaryExport::Outcome> writeTo(const QString &target) const
    {
        return DictionaryExport::write(target, ProgramFolders(m_program), userDataPath(),
                                       u"user.dat"_s);
    }

private slots:
    void init()
    {
        QVERIFY(m_temporary.isValid());
        m_program = m_temporary.filePath(u"program"_s);
        m_elsewhere = m_temporary.filePath(u"home"_s);
        QVERIFY(QDir().mkpath(m_program));
        QVERIFY(QDir().mkpath(m_elsewhere));
    }
    void cleanup()
    {
        QVERIFY(QDir(m_program).removeRecursively());
        QVERIFY(QDir(m_elsewhere).removeRecursively());
    }

    // --- The lines ----------------------------------------------------------------------

    void catalogue_eachGenreUnderItsReading_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("written");

        // Button order, as the catalogue numbers its genres.
        QTest::newRow("Option1 笑い") << 0 << 1 << u"わらい"_s << u"笑い"_s << 49;
        QTest::newRow("Option2 怒り") << 1 << 2 << u"いかり"_s << u"怒り"_s << 16;
        QTest::newRow("Option3 照れ") << 2 << 3 << u"てれ"_s << u"照れ"_s << 20;
        QTest::newRow("Option4 無表情") << 3 << 4 << u"むひょうじょう"_s << u"無表情"_s << 21;
        QTest::newRow("Option5 泣き") << 4 << 5 << u"なき"_s << u"泣き"_s << 18;
        QTest::newRow("Option6 驚き") << 5 << 6 << u"おどろき"_s << u"驚き"_s << 30;
        QTest::newRow("Option7 その他") << 6 << 7 << u"そのた"_s << u"その他"_s << 65;
        QTest::newRow("Option8 海外") << 7 << 8 << u"かいがい"_s << u"海外"_s << 18;
        QTest::newRow("Option11 バイバイ") << 8 << 11 << u"ばいばい"_s << u"バイバイ"_s << 9;
        QTest::newRow("Option12 ゴメン") << 9 << 12 << u"ごめん"_s << u"ゴメン"_s << 5;
        QTest::newRow("Option13 ふぅ～") << 10 << 13 << u"ふぅ"_s << u"ふぅ～"_s << 13;
        // (爆) twice: the importer would take it once.
        QTest::newRow("Option14 ことば, one repeat left out")
            << 11 << 14 << u"ことば"_s << u"ことば"_s << 14;
        QTest::newRow("Option15 寝る") << 12 << 15 << u"ねる"_s << u"寝る"_s << 8;
        QTest::newRow("Option16 キャラ") << 13 << 16 << u"きゃら"_s << u"キャラ"_s << 20;
        QTest::newRow("Option17 タグ") << 14 << 17 << u"たぐ"_s << u"タグ"_s << 6;
    }

    void catalogue_eachGenreUnderItsReading()
    {
        QFETCH(const int, position);
        QFETCH(const int, button);
        QFETCH(const QString, reading);
        QFETCH(const QString, caption);
        QFETCH(const int, written);

        const QList<Fields> lines = wordLines(DictionaryExport::build({}, u"user.dat"_s).bytes());
        QCOMPARE(readingsInOrder(lines).value(position), reading);
        QList<Fields> expected;
        for (const QString &entry : Catalogue::genreList(button)) {
            const Fields line{reading, entry, u"顔文字"_s, u"かおぴた "_s + caption};
            if (!expected.contains(line))
                expected << line;
        }
        QCOMPARE(linesUnder(lines, reading), expected);
        QCOMPARE(expected.size(), written);
    }

    void catalogue_wholeFileCounted()
    {
        const ImeDictionary dictionary = DictionaryExport::build({}, u"user.dat"_s);
        const QByteArray &bytes = dictionary.bytes();
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.startsWith("# "));
        QVERIFY(bytes.endsWith('\n'));
        QVERIFY(!bytes.contains('\r'));
        QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes);
        const QList<Fields> lines = wordLines(bytes);
        QCOMPARE(readingsInOrder(lines).size(), 15);
        for (const Fields &line : lines)
            QVERIFY2(line.size() == 4, qPrintable(line.join(u'|')));
        QCOMPARE(lines.size(), CatalogueWritten);
        QCOMPARE(dictionary.written(), CatalogueWritten);
        QCOMPARE(dictionary.leftOut(), CatalogueLeftOut);
        QCOMPARE(dictionary.written() + dictionary.leftOut(), qsizetype(313));
    }

    // --- The user's entries ---------------------------------------------------------------

    void userData_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("userLines");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<Result::Code>("userData");

        const QByteArray face = "かお\t(^_^)v\t顔文字\tかおぴた user.dat\n"_ba;
        QTest::newRow("UTF-8 with BOM: a repeat, a TAB and blanks left out")
            << "\xEF\xBB\xBF(^_^)v\r\n(^_^)v\r\na\tb\r\n \xE3\x80\x80\r\n\r\n (\xE9\xA1\x94) \r\n"_ba
            << face + "かお\t (顔) \t顔文字\tかおぴた user.dat\n"_ba << 3 << Result::Code::Ok;
        QTest::newRow("CP932 written as UTF-8")
            << "(^_^)v\r\n\x8a\xe7\r\n"_ba << face + "かお\t顔\t顔文字\tかおぴた user.dat\n"_ba << 0
            << Result::Code::Ok;
        QTest::newRow("missing: the catalogue alone")
            << NoFile << QByteArray() << 0 << Result::Code::Ok;
        QTest::newRow("empty: the catalogue alone")
            << QByteArray() << QByteArray() << 0 << Result::Code::Ok;
        QTest::newRow("past the line limit: the catalogue alone, told why") << "(^_^)v\r\n"_ba
                + QByteArray(2000, 'x') + "\r\n" << QByteArray() << 0 << Result::Code::LineTooLong;
    }

    void userData()
    {
        QFETCH(const QByteArray, file);
        QFETCH(const QByteArray, userLines);
        QFETCH(const int, leftOut);
        QFETCH(const Result::Code, userData);

        if (file != NoFile)
            writeBytes(userDataPath(), file);
        const QString target = m_elsewhere + u"/かおぴた辞書.txt"_s;
        const ResultOf<DictionaryExport::Outcome> written = writeTo(target);
        QVERIFY_RESULT(written);
        const QByteArray bytes = readBytes(target);
        const QByteArray catalogue = DictionaryExport::build({}, u"user.dat"_s).bytes();
        QVERIFY(bytes.startsWith(catalogue));
        QCOMPARE(bytes.mid(catalogue.size()), userLines);
        QCOMPARE(written->written, CatalogueWritten + userLines.count('\n'));
        QCOMPARE(written->leftOut, CatalogueLeftOut + leftOut);
        QCOMPARE(written->userData.code(), userData);
        if (userData != Result::Code::Ok)
            QCOMPARE(written->userData.path(), userDataPath());
    }

    // --- Where it goes ------------------------------------------------------------------

    void target_data()
    {
        QTest::addColumn<QString>("target"); // "{P}" the program folder, "{H}" elsewhere
        QTest::addColumn<QString>("link");   // a link at the target to this, if any; "A>B": to A,
                                             // which links to B
        QTest::addColumn<Result::Code>("code");

        QTest::newRow("new file elsewhere")
            << u"{H}かおぴた辞書.txt"_s << QString() << Result::Code::Ok;
        QTest::newRow("existing file elsewhere")
            << u"{H}old.txt"_s << QString() << Result::Code::Ok;
        QTest::newRow("the user data file")
            << u"{P}user.dat"_s << QString() << Result::Code::ProgramFile;
        QTest::newRow("a new name in the program folder, a user data file to be")
            << u"{P}new.txt"_s << QString() << Result::Code::ProgramFile;
        QTest::newRow("the settings file")
            << u"{P}kaopita.ini"_s << QString() << Result::Code::ProgramFile;
        QTest::newRow("a link elsewhere to the user data file")
            << u"{H}link.txt"_s << u"{P}user.dat"_s << Result::Code::ProgramFile;
        QTest::newRow("a link elsewhere to a link to the user data file")
            << u"{H}link.txt"_s << u"{H}second.txt>{P}user.dat"_s << Result::Code::ProgramFile;
        QTest::newRow("a link elsewhere to a name not yet in the program folder")
            << u"{H}link.txt"_s << u"{P}new.txt"_s << Result::Code::ProgramFile;
        QTest::newRow("through a link elsewhere to the program folder")
            << u"{H}folder/user.dat"_s << u"{P}"_s << Result::Code::ProgramFile;
        QTest::newRow("a link elsewhere to a file elsewhere")
            << u"{H}link.txt"_s << u"{H}old.txt"_s << Result::Code::Ok;
    }

    void target()
    {
        QFETCH(const QString, target);
        QFETCH(const QString, link);
        QFETCH(const Result::Code, code);

        auto resolve = [this](QString path) {
            return path.replace(u"{P}"_s, m_program + u'/').replace(u"{H}"_s, m_elsewhere + u'/');
        };
        const QByteArray userBytes = "(^_^)v\r\n";
        writeBytes(userDataPath(), userBytes);
        writeBytes(m_program + u"/kaopita.ini"_s, "ini");
        writeBytes(m_elsewhere + u"/old.txt"_s, "old");
        QString path = resolve(target);
        if (link == u"{P}"_s) {
            QVERIFY(QFile::link(m_program, m_elsewhere + u"/folder"_s));
        } else if (link.contains(u'>')) {
            // A chain: the target links to the first, which links to the second.
            const QStringList chain = link.split(u'>');
            QVERIFY(QFile::link(resolve(chain[1]), resolve(chain[0])));
            QVERIFY(QFile::link(resolve(chain[0]), path));
            path = resolve(chain[1]);
        } else if (!link.isEmpty()) {
            QVERIFY(QFile::link(resolve(link), path));
            path = resolve(link);
        }
        const QStringList programFiles = QDir(m_program).entryList(QDir::Files | QDir::Hidden);

        const ResultOf<DictionaryExport::Outcome> written = writeTo(resolve(target));
        QCOMPARE(written.code(), code);
        if (code == Result::Code::Ok) {
            QVERIFY(readBytes(path).startsWith("# "));
        } else {
            QCOMPARE(written.path(), resolve(target));
            QCOMPARE(QDir(m_program).entryList(QDir::Files | QDir::Hidden), programFiles);
            QCOMPARE(readBytes(userDataPath()), userBytes);
            QCOMPARE(readBytes(m_program + u"/kaopita.ini"_s), "ini"_ba);
        }
    }

    // Installed as a package, the user's files are in three folders of their own: the data
    // folder of the user data files and the lock, the config folder of the settings, the
    // runtime folder of the socket. None of them takes the dictionary.
    void target_userFolders_data()
    {
        QTest::addColumn<QString>("folder"); // under the temporary folder
        QTest::addColumn<Result::Code>("code");
        QTest::newRow("the data folder") << u"data/kaopita"_s << Result::Code::ProgramFile;
        QTest::newRow("the settings file's folder")
            << u"config/kaopita"_s << Result::Code::ProgramFile;
        QTest::newRow("the socket's folder") << u"run/kaopita"_s << Result::Code::ProgramFile;
        QTest::newRow("the home") << u"home"_s << Result::Code::Ok;
    }
    void target_userFolders()
    {
        QFETCH(const QString, folder);
        QFETCH(const Result::Code, code);
        QProcessEnvironment environment;
        environment.insert(u"HOME"_s, m_elsewhere);
        environment.insert(u"XDG_CONFIG_HOME"_s, m_temporary.filePath(u"config"_s));
        environment.insert(u"XDG_DATA_HOME"_s, m_temporary.filePath(u"data"_s));
        QVERIFY(QDir().mkpath(m_temporary.filePath(u"run"_s)));
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_temporary.filePath(u"run"_s));
        InstallLayout system;
        system.kind = InstallLayout::Kind::System;
        const ProgramFolders paths =
            ProgramFolders::forInstall(system, m_temporary.filePath(u"bin"_s), environment);
        QVERIFY_RESULT(paths.makeFolders());

        const QString target = m_temporary.filePath(folder + u"/かおぴた辞書.txt"_s);
        const ResultOf<DictionaryExport::Outcome> written =
            DictionaryExport::write(target, paths, paths.join(u"user.dat"_s), u"user.dat"_s);
        QCOMPARE(written.code(), code);
        QCOMPARE(QFile::exists(target), code == Result::Code::Ok);
    }

    void failedWrite_leavesNoPartOfIt_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<Result::Code>("code");

        QTest::newRow("folder missing") << u"missing"_s << Result::Code::OpenFailed;
        QTest::newRow("a folder at the name") << u"folder"_s << Result::Code::NotRegularFile;
        QTest::newRow("disk full part way, old file kept")
            << u"full"_s << Result::Code::WriteFailed;
    }

    void failedWrite_leavesNoPartOfIt()
    {
        QFETCH(const QString, fault);
        QFETCH(const Result::Code, code);

        QString target = m_elsewhere + u"/かおぴた辞書.txt"_s;
        if (fault == u"missing")
            target = m_elsewhere + u"/missing/かおぴた辞書.txt"_s;
        else if (fault == u"folder")
            QVERIFY(QDir().mkdir(target));
        else
            writeBytes(target, "old dictionary\n");
        const QByteArray before = readBytes(target);
        std::optional<FileSizeLimit> limit;
        if (fault == u"full") {
            // Far less than the catalogue's lines take.
            limit.emplace(4096);
            QVERIFY(limit->isSet());
        }
        const ResultOf<DictionaryExport::Outcome> written = writeTo(target);
        limit.reset();
        QCOMPARE(written.code(), code);
        QVERIFY(!written.reason().isEmpty() || code == Result::Code::NotRegularFile);
        QCOMPARE(written.path(), target);
        QCOMPARE(readBytes(target), before);
        // Not even the temporary file the replace wrote through.
        const QStringList expected =
            fault == u"missing" ? QStringList() : QStringList{u"かおぴた辞書.txt"_s};
        QCOMPARE(
            QDir(m_elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            expected);
    }
};

QTEST_GUILESS_MAIN(tst_DictionaryExport)
#include "tst_DictionaryExport.moc"
