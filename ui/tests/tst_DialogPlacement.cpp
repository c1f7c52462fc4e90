/*
 * Opens three dialogs from the menu of a main window pushed into a corner of either of two
 * simulated screens, and compares the centre of the dialog's frame with the centre of that screen.
 * The screens come from a configuration file that main() writes and names in the environment
 * before the application object exists, because Qt picks its platform then. Each row moves the
 * window, waits until Qt reports the new screen, triggers the menu item and measures the dialog
 * while it is open.
 */
#include "MainWindowFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

enum class Corner { TopLeft, BottomRight };

// Two screens side by side, of different sizes, with window frames, as the offscreen
// platform draws them from a file of its own.
QByteArray twoScreens()
{
    const auto screen = [](const char *name, int x, int width, int height) {
        return QJsonObject{{u"name"_s, QString::fromLatin1(name)},
                           {u"x"_s, x},
                           {u"y"_s, 0},
                           {u"width"_s, width},
                           {u"height"_s, height},
                           {u"logicalDpi"_s, 96},
                           {u"logicalBaseDpi"_s, 96},
                           {u"dpr"_s, 1}};
    };
    // The left screen covers x from 0 to 1023 and the right one from 1024 to 2303. Their centres,
    // (511, 383) and (1663, 511), differ in both directions, so a dialog centred on the wrong
    // screen can't pass.
    const QJsonObject configuration{
        {u"windowFrameMargins"_s, true},
        {u"screens"_s,
         QJsonArray{screen("left", 0, 1024, 768), screen("right", 1024, 1280, 1024)}}};
    return QJsonDocument(configuration).toJson();
}

} // namespace

Q_DECLARE_METATYPE(Corner)

// Each dialog opens at the centre of the screen that holds the main window, wherever the
// main window stands on it, and stays the main window's own.
class tst_DialogPlacement : public QObject
{
    Q_OBJECT

private slots:
    // A failure here skips the other tests, which would index a second screen that isn't there.
    void initTestCase() { QCOMPARE(QGuiApplication::screens().size(), 2); }

    void dialog_centredOnTheScreenOfTheMainWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("screen");
        QTest::addColumn<Corner>("corner");
        const QList<std::pair<QString, QString>> dialogs = {{u"mnuReg"_s, u"Form2"_s},
                                                            {u"mnuNewDic"_s, u"Form3"_s},
                                                            {u"ShowAbout"_s, u"frmAbout"_s}};
        for (const auto &[item, dialog] : dialogs) {
            for (const int screen : {0, 1}) {
                for (const Corner corner : {Corner::TopLeft, Corner::BottomRight}) {
                    const QString name = u"%1, main window at the %2 of the %3 screen"_s.arg(
                        dialog, corner == Corner::TopLeft ? u"top left"_s : u"bottom right"_s,
                        screen == 0 ? u"first"_s : u"second"_s);
                    QTest::newRow(name.toUtf8().constData()) << item << dialog << screen << corner;
                }
            }
        }
    }
    void dialog_centredOnTheScreenOfTheMainWindow()
    {
        QFETCH(QString, item);
        QFETCH(QString, dialog);
        QFETCH(int, screen);
        QFETCH(Corner, corner);
        MainWindowFixture w;
        const QRect area = QGuiApplication::screens().at(screen)->availableGeometry();
        const QSize frame = w.form->frameGeometry().size();
        // bottomRight() is the last pixel inside the area, hence the added 1: a frame 300 wide on
        // the first screen goes to 1023 - 300 + 1 = 724 and ends at 1023. The frame's size is used
        // because move() places the frame, not the client area.
        w.form->move(corner == Corner::TopLeft ? area.topLeft()
                                               : area.bottomRight()
                             - QPoint(frame.width(), frame.height()) + QPoint(1, 1));
        // The dialog is opened after the window's screen has changed, or it could be centred on
        // the earlier one.
        QTRY_COMPARE(w.form->screen(), QGuiApplication::screens().at(screen));
        QRect placed;
        QWidget *owner = nullptr;
        ModalDriver driver;
        // Geometry and owner are copied out while the dialog is open, for the checks after it has
        // closed.
        driver.expectDialog(dialog, [&](QWidget *shown) {
            placed = shown->frameGeometry();
            owner = shown->parentWidget();
            qobject_cast<QDialog *>(shown)->reject();
        });
        w.action(item)->trigger();
        QVERIFY_DRIVEN(driver);
        QCOMPARE(owner, w.form.get());
        // Without frame margins the two geometries would be equal, and the comparison below
        // couldn't tell centring the frame from centring the client area.
        QVERIFY2(placed.width() > 0 && w.form->frameGeometry() != w.form->geometry(),
                 "no frame to centre");
        QCOMPARE(placed.center(), area.center());
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"screens.json"_s);
    QFile file(path);
    // Flushing brings out write errors still held back by the buffer. On failure the program ends
    // before any test runs.
    if (!file.open(QIODevice::WriteOnly) || file.write(twoScreens()) < 0 || !file.flush())
        return EXIT_FAILURE;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    QApplication app(argc, argv);
    tst_DialogPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DialogPlacement.moc"
