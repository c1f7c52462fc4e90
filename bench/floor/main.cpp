// The floor the toolkit sets: a main window with a menu bar and a drop-down list that
// only lets the user choose, nothing more. Built and linked like the program.
//
//   bench_floor            the program's caption and menu titles, in Japanese, so the
//                          floor includes what any window with Japanese text pays for a
//                          Japanese font
//   bench_floor --latin    Latin captions instead: the toolkit alone
//   bench_floor --bare     one QWidget and no text at all: what the toolkit pays before
//                          it draws a single character (no font is opened for the frame)

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (QCoreApplication::arguments().contains(u"--bare"_s)) {
        QWidget bare;
        // The program's client area, 4605 x 2550 twips.
        bare.resize(307, 170);
        bare.show();
        return app.exec();
    }
    const bool latin = QCoreApplication::arguments().contains(u"--latin"_s);
    QMainWindow window;
    window.setWindowTitle(latin ? u"floor"_s : u"かおぴた"_s);
    const QStringList menus = latin ? QStringList{u"File"_s, u"Edit"_s, u"Help"_s}
                                    : QStringList{u"ﾌｧｲﾙ"_s, u"編集"_s, u"ﾍﾙﾌﾟ"_s};
    for (const QString &title : menus)
        window.menuBar()->addMenu(title)->addAction(latin ? u"Item"_s : u"終了"_s);
    auto *list = new QComboBox(&window);
    list->setEditable(false);
    window.setCentralWidget(list);
    window.show();
    return app.exec();
}
