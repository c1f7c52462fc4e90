#include "MainWindowFixture.h"
#include "RegisterDialog.h"
#include "UserDataFile.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// User data files far larger than anyone types: the load, a registration and a deletion
// each finish in reasonable time and keep the same promises about the file's bytes.
class tst_LargeUserData : public QObject
{
    Q_OBJECT

private slots:
    void loadRegisterDelete_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("deleted");      // the position deleted after the registration
        QTest::addColumn<QByteArray>("after"); // the file after the deletion

        const QByteArray registered = "(\x81\x4f\x81\x5b\x81\x4f)\r\n"; // (＾ー＾)
        // One short of the entry limit, every line at the line limit: the fullest file a
        // registration can still add to.
        QByteArray manyLines;
        for (int i = 0; i < UserDataFile::MaxEntries - 1; ++i) {
            const QByteArray number = QByteArray::number(i);
            manyLines += number
                + QByteArray("\x8a\xe7").repeated(UserDataFile::MaxLineLength - number.size())
                + "\r\n";
        }
        const qsizetype secondLine = manyLines.indexOf('\n') + 1;
        QTest::newRow("32766 entries at the line limit, the first deleted")
            << manyLines << 0 << manyLines.mid(secondLine) + registered;

        // No line end: the registration has to end the line first.
        const QByteArray oneLine = QByteArray(" (\x81\xdco\x81\xdc)\x8a\xe7").repeated(128);
        QTest::newRow("a line at the limit, the registered entry deleted")
            << oneLine << 1 << oneLine + "\r\n";
        QTest::newRow("a line at the limit, that line deleted") << oneLine << 0 << registered;
    }
    void loadRegisterDelete()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, deleted);
        QFETCH(QByteArray, after);
        const QString entry = u"(＾ー＾)"_s;
        MainWindowFixture w({{u"user.dat"_s, before}});
        const QString path = w.userDataPath();
        const QStringList entries = UserDataFile::parse(before).entries();
        MainWindow &form = *w.form;
        auto *list = w.list();
        // Far above what each step takes, sanitized or not; a step that takes longer
        // is as good as hung to whoever clicked.
        constexpr qint64 slowMs = 15000;
        QElapsedTimer timer;
        timer.start();

        w.button(9)->click();
        QVERIFY2(timer.restart() < slowMs, "load took too long");
        QCOMPARE(list->count(), entries.size());
        QCOMPARE(list->itemText(list->count() - 1), entries.last());
        QVERIFY(w.canDelete());

        RegisterDialog dialog([&](const QString &text) { return form.registerEntry(text); });
        dialog.show();
        dialog.findChild<QLineEdit *>(u"Text1"_s)->setText(entry);
        dialog.acceptClicked();
        QVERIFY2(timer.restart() < slowMs, "register took too long");
        QVERIFY(!dialog.isVisible());
        const QByteArray registered = "(\x81\x4f\x81\x5b\x81\x4f)\r\n";
        QCOMPARE(readBytes(path), before + (before.endsWith('\n') ? "" : "\r\n") + registered);
        QCOMPARE(list->count(), entries.size() + 1);
        QCOMPARE(list->itemText(list->count() - 1), entry);

        list->setCurrentIndex(deleted);
        ModalDriver driver(30000);
        driver.expectMessage(QMessageBox::Yes);
        form.deleteTriggered();
        QVERIFY2(timer.restart() < slowMs, "delete took too long");
        QVERIFY_DRIVEN(driver);
        QCOMPARE(driver.messages.size(), 1);
        QCOMPARE(readBytes(path), after);
        QCOMPARE(list->count(), entries.size());
        QCOMPARE(w.canDelete(), list->count() > 0);
        QVERIFY(form.isVisible());
    }

    // Past a limit, the load and a registration are refused with the reason that names it,
    // the file stays as it is, and the direct edit is offered to mend it.
    void pastALimit_loadAndRegisterRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("loadReason");
        QTest::addColumn<QString>("registerReason"); // empty: the registration is taken

        const QString full = u"登録できる顔文字は32,767個までです。"_s;
        QByteArray entries;
        for (int i = 0; i < UserDataFile::MaxEntries; ++i)
            entries += "(^_^)" + QByteArray::number(i) + "\r\n";
        QTest::newRow("32768 entries") << entries + "a\r\n" << full << full;
        QTest::newRow("a line of 1025 characters")
            << "(^_^)\r\n" + QByteArray("\x8a\xe7").repeated(1025)
            << u"1行は1,024文字までです（2行目）。"_s << QString();
        QTest::newRow("a line of 10 MB") << QByteArray("<b>x</b> ").repeated(1200000)
                                         << u"1行は1,024文字までです（1行目）。"_s << QString();
    }
    void pastALimit_loadAndRegisterRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, loadReason);
        QFETCH(QString, registerReason);
        MainWindowFixture w({{u"user.dat"_s, bytes}}, MainWindowFixture::Start::Later);
        QVERIFY(QFile::remove(w.userDataPath()));
        w.start();
        // Not there at start, so only the refusal can offer the direct edit.
        writeBytes(w.userDataPath(), bytes);
        QVERIFY(!w.action(u"mnuEditData"_s)->isEnabled());

        ModalDriver driver;
        driver.expectMessage(QMessageBox::Ok);
        w.button(9)->click();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(driver.messages,
                 QStringList{u"ユーザーデータを読み込めませんでした。\n"_s + w.userDataPath()
                             + u": "_s + loadReason});
        QCOMPARE(driver.icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
        QCOMPARE(w.list()->count(), 0);
        QVERIFY(w.action(u"mnuEditData"_s)->isEnabled());
        QVERIFY(!w.canDelete());

        RegisterDialog dialog([&](const QString &text) { return w.form->registerEntry(text); });
        dialog.show();
        auto *text = dialog.findChild<QLineEdit *>(u"Text1"_s);
        // The text box takes more than an entry may hold: the register refuses it whole.
        text->insert(u"あ"_s.repeated(UserDataFile::MaxLineLength + 5));
        QCOMPARE(text->text().size(), UserDataFile::MaxLineLength + 5);
        text->setText(u"(^_^)"_s);
        ModalDriver registering;
        if (!registerReason.isEmpty())
            registering.expectMessage(QMessageBox::Ok);
        dialog.acceptClicked();
        QVERIFY_DRIVEN(registering);
        if (registerReason.isEmpty()) {
            QVERIFY(registering.messages.isEmpty());
            QVERIFY(readBytes(w.userDataPath()).startsWith(bytes));
        } else {
            QCOMPARE(registering.messages,
                     QStringList{u"ユーザーデータに登録できませんでした。\n"_s + w.userDataPath()
                                 + u": "_s + registerReason});
            QCOMPARE(readBytes(w.userDataPath()), bytes);
        }
        QVERIFY(w.form->isVisible());
    }

    // Past the size limit (here a sparse 2 GiB file: no memory or time spent on it), the load
    // and a registration are refused with the reason, and the file stays as it is.
    void beyondTheSizeLimit_loadAndRegisterRefused()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"user.dat"_s);
        const qint64 size = qint64(2) << 30;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(size));
        }
        MainWindow form{ProgramFolders(folder.path())};
        form.load();
        form.show();
        const QString reason = u"\n"_s + path + u": ファイルが大きすぎます。"_s;

        ModalDriver driver;
        driver.expectMessage(QMessageBox::Ok);
        form.findChild<QPushButton *>(u"Option9"_s)->click();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(driver.messages,
                 QStringList{u"ユーザーデータを読み込めませんでした。"_s + reason});
        QCOMPARE(driver.titles, QStringList{u"エラー"_s});
        QCOMPARE(form.findChild<QComboBox *>(u"Combo1"_s)->count(), 0);

        RegisterDialog dialog([&](const QString &text) { return form.registerEntry(text); });
        dialog.show();
        dialog.findChild<QLineEdit *>(u"Text1"_s)->setText(u"(^_^)"_s);
        ModalDriver registering;
        registering.expectMessage(QMessageBox::Ok);
        dialog.acceptClicked();
        QVERIFY_DRIVEN(registering);
        QCOMPARE(registering.messages,
                 QStringList{u"ユーザーデータに登録できませんでした。"_s + reason});
        QCOMPARE(QFileInfo(path).size(), size);
        QVERIFY(form.isVisible());
    }
};

QTEST_MAIN(tst_LargeUserData)
#include "tst_LargeUserData.moc"
