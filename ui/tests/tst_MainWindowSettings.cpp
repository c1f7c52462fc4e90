/*
 * Checks how the main window takes its state from kaopita.ini at start-up and writes it back on
 * closing. The file has six lines, three headings each followed by a value: the position as top
 * and left in twips, the display size, and the user data file or None. Before each test init()
 * prepares a fixture without a window and makes its folder the current one, and cleanup() undoes
 * both. A test therefore puts its files in place first, then loads the window, and finally
 * compares the window's state or the bytes written on closing.
 */
#include "Cp932Codec.h"
#include "MainWindowFixture.h"

#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "NonRegularFiles.h"
#include "RefusedNames.h"
#include "SettingsReader.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// Gives the bytes a CP932 settings file would hold. Text that cannot be encoded gives an empty
// array, so a wrong test name would show up as an empty line.
QByteArray cp932(const QString &text)
{
    Cp932Codec codec;
    return codec.encode(text).value_or(QByteArray());
}

} // namespace

// Start-up and shutdown of the main window with its settings file.
class tst_MainWindowSettings : public QObject
{
    Q_OBJECT

private:
    // Made anew by init() for each test row and destroyed by cleanup(), so no row sees the window
    // or the files of another.
    std::unique_ptr<MainWindowFixture> m_window;
    // The current folder belongs to the whole process, so the one found by init() is kept here for
    // cleanup() to restore.
    QString m_savedCurrent;

    QString path(const QString &name) const { return m_window->path(name); }

    // Loads the window, not shown, as the program does before it shows it.
    MainWindowFixture &start()
    {
        // A test may come here twice: shutdownThenStart_comesBackAsLeft destroys its first form
        // and then starts again on the same folder.
        m_window->start(false);
        return *m_window;
    }
    // Returns every checked item and not just the first, so that a state with none or two checked
    // fails the comparison as well.
    static QStringList checkedSizes(const MainWindowFixture &w)
    {
        QStringList checked;
        for (const QString &name : {u"mnuUp"_s, u"mnuNormal"_s, u"mnuDown"_s})
            if (w.action(name)->isChecked())
                checked << name;
        return checked;
    }

private slots:
    void init()
    {
        m_savedCurrent = QDir::currentPath();
        // Start::Later leaves the window out, which gives a test time to write the settings and
        // user data that start-up will read.
        m_window = std::make_unique<MainWindowFixture>(MainWindowFixture::Files{},
                                                       MainWindowFixture::Start::Later);
        QDir::setCurrent(m_window->folder);
    }
    void cleanup()
    {
        // Done before the fixture goes, so that the process no longer stands in its folder when it
        // is destroyed.
        QDir::setCurrent(m_savedCurrent);
        m_window.reset();
    }

    void firstRun_opensTopLeftRegularSizeWithUserDat_data()
    {
        QTest::addColumn<bool>("userDataExists");
        QTest::newRow("no user data") << false;
        QTest::newRow("user.dat beside the program") << true;
    }
    void firstRun_opensTopLeftRegularSizeWithUserDat()
    {
        QFETCH(bool, userDataExists);
        if (userDataExists)
            writeBytes(path(u"user.dat"_s), "(^^)\r\n");
        // No kaopita.ini has been written, so all that is checked below is a default.
        auto &w = start();
        QCOMPARE(w.form->pos(), QPoint(0, 0));
        QCOMPARE(checkedSizes(w), QStringList{u"mnuNormal"_s});
        QCOMPARE(w.list()->font().pointSize(), 12);
        // The standard file goes by the general words ユーザーデータ in the captions, not by its own
        // name, user.dat.
        QCOMPARE(w.captions(),
                 (QStringList{u"ユーザーデータ"_s, u"ユーザーデータへの新規登録"_s,
                              u"ユーザーデータを直接編集する"_s}));
        QCOMPARE(w.form->userData().path(), path(u"user.dat"_s));
        // Editing needs a file to open, so the item follows whether user.dat is there. Deleting
        // stays disabled in both rows.
        QCOMPARE(w.action(u"mnuEditData"_s)->isEnabled(), userDataExists);
        QVERIFY(!w.action(u"mnuDel"_s)->isEnabled());
    }

    // The settings file in UTF-8 as it is written now, or in CP932 as this program wrote it
    // before and as it is on Windows.
    void startUp_restoresPositionSizeAndUserDataFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("UTF-8") << u"顔文字帳.dat"_s << u"顔文字帳.dat"_s.toUtf8();
        // The same name is expected from different bytes, so the window must work out the encoding
        // for itself.
        QTest::newRow("CP932") << u"顔文字帳.dat"_s << cp932(u"顔文字帳.dat"_s);
        // C8 BA, valid UTF-8 as well: the reading that names a file is taken.
        QTest::newRow("CP932 of katakana pairs") << u"ﾈｺ.dat"_s << cp932(u"ﾈｺ.dat"_s);
    }
    void startUp_restoresPositionSizeAndUserDataFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, stored);
        // The file has to exist: a stored name that leads to no file in the program folder is
        // dropped in favour of user.dat.
        writeBytes(path(name), "(^^)\r\n");
        writeBytes(path(u"kaopita.ini"_s),
                   "[Top],[Left]\r\n1500,-75\r\n[Display]\r\nLarge\r\n[UserDataFile]\r\n" + stored
                       + "\r\n");
        auto &w = start();
        // The file gives top before left, and 15 twips make a pixel: 1500 / 15 = 100 down and -75
        // / 15 = -5 across, so the point is (-5, 100).
        QCOMPARE(w.form->pos(), QPoint(-5, 100));
        QCOMPARE(checkedSizes(w), QStringList{u"mnuUp"_s});
        QCOMPARE(w.list()->font().pointSize(), 14);
        // With a file other than user.dat, its name replaces the general words in the button and
        // in both menu items.
        QCOMPARE(w.captions(),
                 (QStringList{name, name + u"への新規登録"_s, name + u"を直接編集する"_s}));
        QCOMPARE(w.form->userData().name(), name);
        QCOMPARE(w.form->userData().path(), path(name));
        QVERIFY(w.action(u"mnuEditData"_s)->isEnabled());
    }

    void startUp_looksTheStoredNameUpInTheProgramFolder_data()
    {
        QTest::addColumn<bool>("inProgramFolder");
        QTest::addColumn<bool>("inCurrentFolder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("beside the program, started from elsewhere")
            << true << false << u"mine.dat"_s;
        QTest::newRow("only in the current folder") << false << true << u"user.dat"_s;
    }
    void startUp_looksTheStoredNameUpInTheProgramFolder()
    {
        QFETCH(bool, inProgramFolder);
        QFETCH(bool, inCurrentFolder);
        QFETCH(QString, expected);
        QTemporaryDir elsewhere;
        if (inProgramFolder)
            writeBytes(path(u"mine.dat"_s), "(^^)\r\n");
        if (inCurrentFolder)
            writeBytes(elsewhere.filePath(u"mine.dat"_s), "(^^)\r\n");
        writeBytes(path(u"kaopita.ini"_s),
                   "[Top],[Left]\r\n0,0\r\n[Display]\r\nRegular\r\n[UserDataFile]\r\nmine.dat\r\n");
        // Changed just before start-up, so that looking up the bare name relative to the current
        // folder would find the wrong file, or none.
        QDir::setCurrent(elsewhere.path());
        auto &w = start();
        QCOMPARE(w.form->userData().name(), expected);
        QCOMPARE(w.form->userData().path(), path(expected));
        // In the second row the window falls back to user.dat, which nobody has written, so there
        // is nothing to edit.
        QCOMPARE(w.action(u"mnuEditData"_s)->isEnabled(), inProgramFolder);
        w.form->close();
        // Closing stores the file in use if it exists. In the second row user.dat is missing, so
        // None takes the place of the mine.dat that was there.
        QVERIFY(readBytes(path(u"kaopita.ini"_s))
                    .endsWith(inProgramFolder ? QByteArray("\r\nmine.dat\r\n")
                                              : QByteArray("\r\nNone\r\n")));
    }

    // The offscreen platform's one screen: a position stored for a monitor that is gone
    // opens on it, one parked partly off its edge stays.
    void startUp_storedPositionOutOfReach_opensOnTheScreen_data()
    {
        QTest::addColumn<QByteArray>("position");
        QTest::addColumn<bool>("kept");
        // 600 / 15 is 40 down and -1500 / 15 is -100 across: part of the window can still be
        // reached, so the position is kept.
        QTest::newRow("partly off the left edge") << QByteArray("600,-1500") << true;
        // 30000 / 15 puts the left edge at 2000, beyond the one screen.
        QTest::newRow("left of a monitor that is gone") << QByteArray("4500,30000") << false;
        // -90000 / 15 puts the top edge at -6000, where no part of the window could be seen.
        QTest::newRow("far above") << QByteArray("-90000,150") << false;
    }
    void startUp_storedPositionOutOfReach_opensOnTheScreen()
    {
        QFETCH(QByteArray, position);
        QFETCH(bool, kept);
        writeBytes(path(u"kaopita.ini"_s),
                   "[Top],[Left]\r\n" + position
                       + "\r\n[Display]\r\nRegular\r\n[UserDataFile]\r\nNone\r\n");
        auto &w = start();
        const QList<QByteArray> parts = position.split(',');
        // Top is stored first, so the second number becomes x and the first becomes y.
        const QPoint stored(parts[1].toInt() / 15, parts[0].toInt() / 15);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (kept) {
            QCOMPARE(w.form->pos(), stored);
        } else {
            // Where the window opens instead is left to the program; the test asks only that the
            // whole frame, title bar included, lies within the usable screen.
            QVERIFY2(screen.contains(QRect(w.form->pos(), w.form->frameGeometry().size())),
                     qPrintable(u"at %1,%2"_s.arg(w.form->x()).arg(w.form->y())));
        }
    }

    // Line 6 goes through the same rule as the dialogs: none of the program's own files,
    // nor a link to one, and no control characters.
    void startUp_storedNameRefused_keepsUserDat_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("linkTo");
        // The table of refused names is shared, and not all of its rows can occur here. A slash
        // would lead out of the folder, and a line break or a NUL could not stand within the line,
        // so such names are passed over.
        for (const RefusedName &refused : refusedNames()) {
            // Line 6 is one line of UTF-8 naming a file that is there.
            const bool storable = refused.refusal == NameRefusal::ProgramFile
                || (refused.refusal == NameRefusal::Characters && !refused.name.contains(u'/')
                    && !refused.name.contains(u'\n') && !refused.name.contains(u'\r')
                    && !refused.name.contains(QChar(0)) && refused.named != 0xD83D);
            if (storable)
                QTest::newRow(refused.row) << refused.name.toUtf8() << QString();
        }
        // The name mine.dat would be accepted by itself; it is refused for where the link leads.
        QTest::newRow("a link to the executable") << "mine.dat"_ba << u"kaopita"_s;
    }
    void startUp_storedNameRefused_keepsUserDat()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, linkTo);
        const QString name = QString::fromUtf8(stored);
        // When the refused name is the settings file itself, there is nothing to create, since
        // that file is written further down.
        if (name != u"kaopita.ini")
            writeBytes(path(linkTo.isEmpty() ? name : linkTo), "(^^)\r\n");
        if (!linkTo.isEmpty())
            QVERIFY(QFile::link(path(linkTo), path(name)));
        writeBytes(path(u"kaopita.ini"_s),
                   "[Top],[Left]\r\n150,300\r\n[Display]\r\nSmall\r\n[UserDataFile]\r\n" + stored
                       + "\r\n");
        auto &w = start();
        // Refusing the name puts user.dat in its place, with the general caption, and stores
        // nothing of the refused name in the window.
        QCOMPARE(w.form->userData().name(), u"user.dat"_s);
        QCOMPARE(w.captions().first(), u"ユーザーデータ"_s);
        // The lines before it still count.
        QCOMPARE(checkedSizes(w), QStringList{u"mnuDown"_s});
    }

    // Start-up reads only the file's start: six lines followed by gigabytes (sparse) are
    // read as the six lines, and a line the limit cuts through counts as missing, never
    // as the shorter line it would be cut to.
    void startUp_largeSettingsFile_readsOnlyItsStart_data()
    {
        QTest::addColumn<bool>("atTheLimit");      // the limit falls right after `rest`
        QTest::addColumn<QByteArray>("rest");      // what follows the stored name "mine.dat"
        QTest::addColumn<QByteArray>("pastLimit"); // and what follows that
        QTest::addColumn<qint64>("zerosAfter");    // sparse, after everything
        QTest::addColumn<QString>("taken");
        QTest::newRow("sixLinesThenTwoGiB")
            << false << "\r\n"_ba << QByteArray() << (qint64(2) << 30) << u"mine.dat"_s;
        // The line end just fits within the limit, so the line is complete and its name counts.
        QTest::newRow("lineEndAtTheLimit_taken")
            << true << "\r\n"_ba << QByteArray() << qint64(0) << u"mine.dat"_s;
        // Read up to the limit, the name would be "mine.dat"; it is "mine.datx".
        QTest::newRow("nameCutByTheLimit_notTaken")
            << true << QByteArray() << "x\r\n"_ba << qint64(0) << u"user.dat"_s;
    }
    void startUp_largeSettingsFile_readsOnlyItsStart()
    {
        QFETCH(bool, atTheLimit);
        QFETCH(QByteArray, rest);
        QFETCH(QByteArray, pastLimit);
        QFETCH(qint64, zerosAfter);
        QFETCH(QString, taken);
        // This file exists in every row, so a name wrongly cut to mine.dat would be accepted and
        // the last row would notice it.
        writeBytes(path(u"mine.dat"_s), "(^^)\r\n");
        const QByteArray before = "[Top],[Left]\r\n150,300";
        const QByteArray after = "\r\n[Display]\r\nLarge\r\n[UserDataFile]\r\nmine.dat" + rest;
        // Blanks after the position's numbers, which the reader passes over.
        const qint64 blanks =
            atTheLimit ? SettingsReader::MaxBytes - before.size() - after.size() : 0;
        // With atTheLimit, the text before, the blanks and the text after add up to exactly
        // MaxBytes, so pastLimit begins with the first byte that is not read. In the last row that
        // byte is the "x", and no line end comes before it.
        const QByteArray lines = before + QByteArray(blanks, ' ') + after + pastLimit;
        writeBytes(path(u"kaopita.ini"_s), lines);
        {
            // ReadWrite opens the file without emptying it, and resizing to a greater length adds
            // zeros at the end. The block closes the file before the window reads it.
            QFile file(path(u"kaopita.ini"_s));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(lines.size() + zerosAfter));
        }
        auto &w = start();
        // The position "150,300" is 10 pixels down and 20 across, which also shows that the blanks
        // behind it did no harm.
        QCOMPARE(w.form->pos(), QPoint(20, 10));
        QCOMPARE(checkedSizes(w), QStringList{u"mnuUp"_s});
        QCOMPARE(w.form->userData().name(), taken);
    }

    void nonRegularFileAsSettings_startsAtDefaultsAndIsLeftAlone_data()
    {
        QTest::addColumn<NonRegularFile>("kind");
        addNonRegularFileRows();
    }
    void nonRegularFileAsSettings_startsAtDefaultsAndIsLeftAlone()
    {
        QFETCH(NonRegularFile, kind);
        makeNonRegularFile(path(u"kaopita.ini"_s), kind);
        auto &w = start();
        w.form->show();
        QCOMPARE(w.form->pos(), QPoint(0, 0));
        QCOMPARE(checkedSizes(w), QStringList{u"mnuNormal"_s});
        // The answer to the message is arranged before closing, because a modal message would
        // otherwise hold up close() with nobody to press Ok.
        ModalDriver driver;
        // A link is replaced by the settings, never followed to what it names.
        const bool replaced = kind == NonRegularFile::DeviceLink;
        if (!replaced)
            driver.expectMessage(QMessageBox::Ok);
        w.form->close();
        QVERIFY_DRIVEN(driver);
        if (replaced) {
            QVERIFY(driver.messages.isEmpty());
            QVERIFY(QFileInfo(path(u"kaopita.ini"_s)).isFile());
            QVERIFY(!QFileInfo(path(u"kaopita.ini"_s)).isSymLink());
            // The device behind the link must still be a device; writing through the link by
            // replacing its target would have turned it into an ordinary file.
            QVERIFY(QFileInfo(u"/dev/null"_s).exists() && !QFileInfo(u"/dev/null"_s).isFile());
            return;
        }
        // The message is compared in full: the general sentence, then on a new line the path and
        // the reason.
        QCOMPARE(driver.messages,
                 QStringList{u"設定ファイルを保存できませんでした。\n"_s + path(u"kaopita.ini"_s)
                             + u": 通常のファイルではありません。"_s});
        QVERIFY(isNonRegularFileIntact(path(u"kaopita.ini"_s), kind));
    }

    // kaopita.ini as a link. To a file the program must keep (one of its own, the user's
    // emoticons): the settings take the link's place and the file keeps every byte. To a
    // file elsewhere, as a dotfiles folder keeps it: the settings are written there and
    // the link stays.
    void settingsLinked_replacedOrWrittenThrough_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("writtenThrough");
        QTest::newRow("the executable: replaced") << u"kaopita"_s << false;
        QTest::newRow("the help text: replaced") << u"かおぴた.txt"_s << false;
        QTest::newRow("the user data: replaced") << u"user.dat"_s << false;
        QTest::newRow("a file outside the folder: written through") << u"../outside"_s << true;
    }
    void settingsLinked_replacedOrWrittenThrough()
    {
        QFETCH(QString, target);
        QFETCH(bool, writtenThrough);
        // The literal is split in two because a hexadecimal escape takes in every hex digit that
        // follows; joined up, the "E" of "ELF" would become part of \x7f.
        const QByteArray kept("#!/bin/sh\n\x7f"
                              "ELF bytes to keep\r\n");
        writeBytes(path(target), kept);
        // The link holds the relative target as given and resolves it from its own folder, so
        // "../outside" and path(target) name the same file.
        QVERIFY(QFile::link(target, path(u"kaopita.ini"_s)));
        auto &w = start();
        ModalDriver driver;
        w.form->close();
        QVERIFY_DRIVEN(driver);
        QVERIFY(driver.messages.isEmpty());
        // If the settings were written through, the link is still a link; if they took its place,
        // kaopita.ini is now an ordinary file.
        QCOMPARE(QFileInfo(path(u"kaopita.ini"_s)).isSymLink(), writtenThrough);
        const QByteArray settings = readBytes(path(u"kaopita.ini"_s));
        QVERIFY2(settings.startsWith("[Top],[Left]\r\n"), settings.constData());
        // Written through, the target reads the same as the settings, since both names lead to one
        // file. Otherwise it must still hold the original bytes.
        QCOMPARE(readBytes(path(target)), writtenThrough ? settings : kept);
    }

    void startUp_cutShortAfterTheHeader_movesToTheCornerAndSkipsTheEditCheck()
    {
        writeBytes(path(u"user.dat"_s), "(^^)\r\n");
        writeBytes(path(u"kaopita.ini"_s), "[Top],[Left]\r\n");
        // Creating and loading are separate steps here so that the window can be moved in between.
        // Starting from (40, 40), arriving at the corner proves that load() moved it; a new window
        // might have been there anyway.
        m_window->create();
        auto &w = *m_window;
        w.form->move(40, 40);
        w.form->load();
        QCOMPARE(w.form->pos(), QPoint(0, 0));
        // user.dat exists, but the reading ended at the missing position line, before the step
        // that would have enabled the item.
        QVERIFY(!w.action(u"mnuEditData"_s)->isEnabled());
    }

    void startUp_positionTheWindowCannotTake_endsTheReading()
    {
        writeBytes(path(u"user.dat"_s), "(^^)\r\n");
        writeBytes(
            path(u"kaopita.ini"_s),
            "[Top],[Left]\r\n1e30,150\r\n[Display]\r\nLarge\r\n[UserDataFile]\r\nuser.dat\r\n");
        auto &w = start();
        QCOMPARE(w.form->pos(), QPoint(0, 0));
        QCOMPARE(checkedSizes(w), QStringList{u"mnuNormal"_s});
        QVERIFY(!w.action(u"mnuEditData"_s)->isEnabled());
    }

    void shutdown_writesTheSixLines_data()
    {
        QTest::addColumn<bool>("userDataExists");
        QTest::addColumn<QByteArray>("lastLine");
        QTest::newRow("file present") << true << QByteArray("user.dat");
        QTest::newRow("no file") << false << QByteArray("None");
    }
    void shutdown_writesTheSixLines()
    {
        QFETCH(bool, userDataExists);
        QFETCH(QByteArray, lastLine);
        if (userDataExists)
            writeBytes(path(u"user.dat"_s), "(^^)\r\n");
        auto &w = start();
        // The reverse of start-up: 20 pixels down are written as 20 * 15 = 300 and -5 across as
        // -75, with top first.
        w.form->move(-5, 20);
        w.action(u"mnuDown"_s)->trigger();
        w.form->close();
        // The whole file is compared, so the headings, the CRLF line ends and the absence of
        // anything further are checked as well.
        QCOMPARE(readBytes(path(u"kaopita.ini"_s)),
                 "[Top],[Left]\r\n300,-75\r\n[Display]\r\nSmall\r\n[UserDataFile]\r\n" + lastLine
                     + "\r\n");
    }

    void shutdownThenStart_comesBackAsLeft_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("kana and kanji") << u"ｶﾅ名前.txt"_s;
        QTest::newRow("asterisk") << u"my*faces"_s;
        QTest::newRow("emoji, outside code page 932") << u"🐱ねこ.dat"_s;
    }
    void shutdownThenStart_comesBackAsLeft()
    {
        QFETCH(QString, name);
        writeBytes(path(name), "(^^)\r\n");
        {
            auto &w = start();
            w.form->switchUserData(name);
            w.form->move(33, 44);
            w.action(u"mnuUp"_s)->trigger();
            w.form->close();
            // The first window is destroyed, not just closed, so the second one can know the state
            // from the file alone. The block also ends the life of the reference w before it would
            // refer to a form that is gone.
            w.form.reset();
        }
        // The name is written in UTF-8 in every row, including those that CP932 could hold, so one
        // encoding serves all names.
        QVERIFY(readBytes(path(u"kaopita.ini"_s))
                    .endsWith(QByteArray("\r\n" + name.toUtf8() + "\r\n")));
        auto &w = start();
        // 33 and 44 pixels are stored as 495 and 660 twips and divide back exactly, so nothing is
        // lost to rounding.
        QCOMPARE(w.form->pos(), QPoint(33, 44));
        QCOMPARE(checkedSizes(w), QStringList{u"mnuUp"_s});
        QCOMPARE(w.form->userData().name(), name);
    }

    void shutdownWriteFails_keepsTheOldFile_data()
    {
        QTest::addColumn<bool>("unattended");
        QTest::newRow("closed by the user: a message") << false;
        QTest::newRow("closed by a signal: no message") << true;
    }
    void shutdownWriteFails_keepsTheOldFile()
    {
        QFETCH(bool, unattended);
        const QByteArray old =
            "[Top],[Left]\r\n15,15\r\n[Display]\r\nLarge\r\n[UserDataFile]\r\nNone\r\n";
        writeBytes(path(u"kaopita.ini"_s), old);
        auto &w = start();
        w.form->show();
        w.action(u"mnuDown"_s)->trigger();
        // In the unattended row no message may come, so the driver gets a shorter limit and the
        // test does not wait long for something that must not happen.
        ModalDriver driver(unattended ? 300 : 5000);
        driver.expectMessage(QMessageBox::Ok);
        {
            // The limit makes the write fail partway. It ends with the block, so the checks that
            // follow run without it.
            FileSizeLimit full(1);
            if (unattended)
                w.form->closeUnattended();
            else
                w.form->close();
        }
        // A failed save must not keep the window open, with or without a message.
        QVERIFY(!w.form->isVisible());
        // Every old byte is still there, so the failed write cannot have gone into the file
        // itself.
        QCOMPARE(readBytes(path(u"kaopita.ini"_s)), old);
        if (unattended) {
            QTRY_VERIFY(!driver.done());
            QVERIFY(driver.messages.isEmpty());
        } else {
            QVERIFY_DRIVEN(driver);
            QVERIFY(
                driver.messages.first().startsWith(u"設定ファイルを保存できませんでした。\n"_s));
            // Something must follow the general sentence, but its wording depends on the system's
            // error text, so only the length is checked.
            QVERIFY(driver.messages.first().size()
                    > u"設定ファイルを保存できませんでした。\n"_s.size());
            QCOMPARE(driver.titles.first(), u"かおぴた"_s);
            QCOMPARE(driver.icons.first(), QMessageBox::Warning);
        }
    }
};

QTEST_MAIN(tst_MainWindowSettings)
#include "tst_MainWindowSettings.moc"
