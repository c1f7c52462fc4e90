#pragma once

#include "FakeLauncher.h"
#include "MainWindow.h"
#include "ModalDriver.h"
#include "UserDataFile.h"

#include "EntriesOnDisk.h"
#include "FileBytes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

// The main window with its real widgets, in a program folder of its own. The folder sits
// inside a temporary one, so a test may take away its write permission and the temporary
// folder can still go.
class MainWindowFixture
{
public:
    using Files = QList<std::pair<QString, QByteArray>>;
    enum class Start {
        Shown,  // loaded, shown and active
        Loaded, // loaded, never shown
        Later,  // nothing made yet: the test calls create() or start()
    };

    enum class Layout {
        ProgramFolder, // a one-folder install its user can write
        UserFolders,   // the system layout: the folder is the user's XDG data folder
    };

    // files: what the program folder holds before start-up.
    explicit MainWindowFixture(const Files &files = {}, Start how = Start::Shown,
                               Layout where = Layout::ProgramFolder)
        : folder(temporary.filePath(QStringLiteral("kaopita")))
        , layout(where)
    {
        QVERIFY2(temporary.isValid(), qPrintable(temporary.errorString()));
        QVERIFY(QDir().mkdir(folder));
        for (const auto &[name, bytes] : files)
            writeBytes(path(name), bytes);
        if (how != Start::Later)
            start(how == Start::Shown);
    }

    // A new window over the folder, not loaded yet; the one before is gone first.
    void create()
    {
        form.reset();
        form = std::make_unique<MainWindow>(paths(), &launcher);
    }
    ProgramFolders paths() const
    {
        if (layout == Layout::ProgramFolder)
            return ProgramFolders(folder);
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), temporary.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), temporary.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), temporary.filePath(QStringLiteral("config")));
        return ProgramFolders::forInstall({InstallLayout::Kind::System},
                                          temporary.filePath(QStringLiteral("bin")), env);
    }
    void start(bool shown = true)
    {
        create();
        form->load();
        if (!shown)
            return;
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    QString path(const QString &name) const { return folder + u'/' + name; }
    QString userDataPath() const { return path(QStringLiteral("user.dat")); }
    // Puts these bytes in user.dat; NoFile removes it.
    void writeUserData(const QByteArray &bytes) const
    {
        QFile::remove(userDataPath());
        if (bytes != NoFile)
            writeBytes(userDataPath(), bytes);
    }
    QByteArray userDataBytes() const { return readBytes(userDataPath()); }

    template <class T>
    T *find(const QString &name) const
    {
        return form->findChild<T *>(name);
    }
    QComboBox *list() const { return find<QComboBox>(QStringLiteral("Combo1")); }
    QPushButton *button(int n) const
    {
        return find<QPushButton>(QStringLiteral("Option") + QString::number(n));
    }
    QAction *action(const QString &name) const { return find<QAction>(name); }
    QStringList entries() const
    {
        QStringList items;
        for (int i = 0; i < list()->count(); ++i)
            items << list()->itemText(i);
        return items;
    }
    // The user's genre button and the two menu items named after the current file.
    QStringList captions() const
    {
        return {button(9)->text(), action(QStringLiteral("mnuReg"))->text(),
                action(QStringLiteral("mnuEditData"))->text()};
    }
    bool canDelete() const { return action(QStringLiteral("mnuDel"))->isEnabled(); }
    bool canEdit() const { return action(QStringLiteral("mnuEditData"))->isEnabled(); }

    void showGenre(int n) const { QTest::mouseClick(button(n), Qt::LeftButton); }
    void showUserData() const { showGenre(9); }
    // Shows the user's genre; when the current file has nothing to list, the question
    // whether to register is answered No.
    void showUserDataDecliningToRegister() const
    {
        ModalDriver driver(300);
        if (entriesOnDisk(form->userData().path()).isEmpty())
            driver.expectMessage(QMessageBox::No);
        button(9)->click();
        QVERIFY_DRIVEN(driver);
    }
    void select(int row) const { list()->setCurrentIndex(row); }
    void registerEntry() const { action(QStringLiteral("mnuReg"))->trigger(); }
    void deleteEntry() const { action(QStringLiteral("mnuDel"))->trigger(); }

    // The offscreen platform does not hand the activation back when a modal box closes;
    // a window manager does, and the focus then goes where the window left it.
    bool focusInSink() const
    {
        if (!form->isActiveWindow()) {
            form->activateWindow();
            if (!QTest::qWaitForWindowActive(form.get()))
                return false;
        }
        return QApplication::focusWidget() == find<QLineEdit>(QStringLiteral("Text1"));
    }

    QTemporaryDir temporary;
    const QString folder; // the program folder, or the data folder standing for it
    const Layout layout;
    FakeLauncher launcher;
    std::unique_ptr<MainWindow> form;
};
