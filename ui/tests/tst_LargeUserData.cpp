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
        QTest::addColumn<int>("deleted");   // the position deleted after the registration
        QTest::addColumn<QByteArray>("after"); // the file after the deletion

        const QByteArray registered = "(\x81\x4f\x81\x5b\x81\x4f)\r\n"; // (＾ー＾)
        QByteArray manyLines;
        for (int i = 0; i < 100000; ++i)
            manyLines += "(^_^)\x81\x60" + QByteArray::number(i) + "\r\n";
        const qsizetype secondLine = manyLines.indexOf('\n') + 1;
        QTest::newRow("100000 entries, the first deleted")
            << manyLines << 0 << manyLines.mid(secondLine) + registered;

        QByteArray oneLine;
        oneLine.reserve(10 * 1024 * 1024);
        while (oneLine.size() < 10 * 1024 * 1024)
            oneLine += " (\x81\xdco\x81\xdc)\x8a\xe7";
        // No line end: the registration has to end the line first.
        QTest::newRow("10 MB in one line, the registered entry deleted")
            << oneLine << 1 << oneLine + "\r\n";
        QTest::newRow("10 MB in one line, that line deleted") << oneLine << 0 << registered;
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
        QVERIFY(driver.done());
        QCOMPARE(driver.messages.size(), 1);
        QCOMPARE(readBytes(path), after);
        QCOMPARE(list->count(), entries.size());
        QCOMPARE(w.canDelete(), list->count() > 0);
        QVERIFY(form.isVisible());
    }

    // Past the limit (here a sparse 2 GiB file: no memory or time spent on it), the load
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
        MainWindow form{ProgramPaths(folder.path())};
        form.load();
        form.show();
        const QString reason = u"\n"_s + path + u": ファイルが大きすぎます。"_s;

        ModalDriver driver;
        driver.expectMessage(QMessageBox::Ok);
        form.findChild<QPushButton *>(u"Option9"_s)->click();
        QVERIFY(driver.done());
        QCOMPARE(driver.messages, QStringList{u"ユーザーデータを読み込めませんでした。"_s + reason});
        QCOMPARE(driver.titles, QStringList{u"エラー"_s});
        QCOMPARE(form.findChild<QComboBox *>(u"Combo1"_s)->count(), 0);

        RegisterDialog dialog([&](const QString &text) { return form.registerEntry(text); });
        dialog.show();
        dialog.findChild<QLineEdit *>(u"Text1"_s)->setText(u"(^_^)"_s);
        ModalDriver registering;
        registering.expectMessage(QMessageBox::Ok);
        dialog.acceptClicked();
        QVERIFY(registering.done());
        QCOMPARE(registering.messages, QStringList{u"ユーザーデータに登録できませんでした。"_s + reason});
        QCOMPARE(QFileInfo(path).size(), size);
        QVERIFY(form.isVisible());
    }
};

QTEST_MAIN(tst_LargeUserData)
#include "tst_LargeUserData.moc"
