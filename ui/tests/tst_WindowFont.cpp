/*
 * Runs one data-driven check over the main window, three program dialogs, a message box and a file
 * dialog, comparing the font of each widget with the one from WindowFont. The font is applied to
 * the application once, before the first row. A row then builds a main window on a temporary
 * folder, brings up its window and passes it to otherFonts, which returns one line of text per
 * mismatch. Windows built here are inspected directly, while the two opened by program code are
 * inspected in ModalDriver callbacks. A row passes when the driver is done and the list is empty.
 */
#include "AboutBox.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "ModalDriver.h"
#include "NewFileDialog.h"
#include "RegisterDialog.h"
#include "WindowFont.h"

#include <QFileDialog>
#include <QFontInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

enum class Shown { MainWindow, RegisterDialog, NewFileDialog, AboutBox, MessageBox, FileDialog };

} // namespace

// Needed for QFETCH and addColumn to carry the enum, and placed outside the unnamed namespace
// because the macro specializes a Qt template.
Q_DECLARE_METATYPE(Shown)

// Every window of the program, Qt's own included, in the one window font.
class tst_WindowFont : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        // Qt Test calls initMain before it creates the application object. A native file dialog
        // would have no Qt widgets to inspect.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        QStandardPaths::setTestModeEnabled(true);
    }

private:
    // Every widget of the window whose font is not the window font, less those that have
    // a font of their own by design (and what they hold).
    static QStringList otherFonts(QWidget *window, const QStringList &ownFonts)
    {
        const QFont expected = WindowFont::font();
        const QString family = QFontInfo(expected).family();
        const auto hasOwnFont = [&](QWidget *widget) {
            // Walks up through the parents, so a label inside Picture2 is skipped along with
            // Picture2. The window's own name is tested before the walk stops, and its parents
            // never count.
            for (QWidget *w = widget; w; w = w->parentWidget()) {
                if (ownFonts.contains(w->objectName()))
                    return true;
                if (w == window)
                    break;
            }
            return false;
        };
        QStringList found;
        // findChildren searches all depths but leaves out the window itself, hence the prepend.
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        widgets.prepend(window);
        for (QWidget *widget : std::as_const(widgets)) {
            if (hasOwnFont(widget))
                continue;
            const QFontInfo info(widget->font());
            // The family is the one actually resolved, so a substituted font is caught; the size
            // is the requested one. A font sized in pixels has a point size of -1.
            if (info.family() != family || widget->font().pointSizeF() != expected.pointSizeF())
                found << u"%1 %2: %3 %4pt"_s.arg(QString::fromLatin1(widget->metaObject()->className()),
                                                widget->objectName(), info.family())
                             .arg(widget->font().pointSizeF());
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        WindowFont::applyToApplication();
        // The Gothic the program asks for is there, so what follows checks the font in use.
        QCOMPARE(QFontInfo(WindowFont::font()).family(), u"IPAPGothic"_s);
    }

    void everyWindow_usesTheWindowFont_data()
    {
        QTest::addColumn<Shown>("shown");
        QTest::addColumn<QStringList>("ownFonts");
        QTest::newRow("mainWindowAndMenus") << Shown::MainWindow << QStringList{u"Combo1"_s, u"Option11"_s};
        QTest::newRow("registerDialog") << Shown::RegisterDialog << QStringList();
        QTest::newRow("newFileDialog") << Shown::NewFileDialog << QStringList();
        QTest::newRow("aboutBox") << Shown::AboutBox << QStringList{u"Picture2"_s};
        QTest::newRow("messageBox") << Shown::MessageBox << QStringList();
        QTest::newRow("fileDialog") << Shown::FileDialog << QStringList();
    }
    void everyWindow_usesTheWindowFont()
    {
        QFETCH(Shown, shown);
        QFETCH(QStringList, ownFonts);
        QTemporaryDir folder;
        MainWindow form{ProgramPaths(folder.path())};
        form.load();

        QStringList found;
        // Captures found by reference and overwrites it, so one row can inspect only one window.
        const auto collect = [&](QWidget *window) { found = otherFonts(window, ownFonts); };
        ModalDriver driver;
        switch (shown) {
        case Shown::MainWindow:
            form.show();
            collect(&form);
            break;
        case Shown::RegisterDialog: {
            RegisterDialog dialog([](const QString &) { return Result::ok(); });
            collect(&dialog);
            break;
        }
        case Shown::NewFileDialog: {
            NewFileDialog dialog([](const QString &) { return Result::ok(); });
            collect(&dialog);
            break;
        }
        case Shown::AboutBox: {
            AboutBox box;
            collect(&box);
            break;
        }
        case Shown::MessageBox:
            // Registered before the call that opens the box; the callback inspects it, then clicks
            // Ok to close it.
            driver.expect([&](QWidget *box) {
                collect(box);
                qobject_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
            });
            MessageBox::inform(&form, u"ユーザーデータが見つかりません。"_s, MessageBox::ProgramName);
            break;
        case Shown::FileDialog:
            driver.expectDialog(u"CommonDialog1"_s, [&](QWidget *dialog) {
                collect(dialog);
                qobject_cast<QDialog *>(dialog)->reject();
            });
            form.chooseFileTriggered();
            break;
        }
        // Checked first because found is also empty when an expected callback never ran.
        QVERIFY(driver.done());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_MAIN(tst_WindowFont)
#include "tst_WindowFont.moc"
