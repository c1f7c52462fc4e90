// The floor the toolkit sets: a main window with a menu bar and a drop-down list that
// only lets the user choose, nothing more. Built and linked like the program.
//
//   bench_floor            the program's caption and menu titles, in Japanese, so the
//                          floor includes what any window with Japanese text pays for a
//                          Japanese font
//   bench_floor --latin    Latin captions instead: the toolkit alone
//   bench_floor --bare     one QWidget and no text at all: what the toolkit pays before
//                          it draws a single character (no font is opened for the frame)
//   bench_floor --glyphs   stock widgets drawing the program's own texts in its fonts,
//                          sizes and places: the same glyphs, loaded from the same three
//                          font engines, in the same text draws. What the program's
//                          first frame costs with none of the program's own work around it

#include "Catalogue.h"
#include "DisplaySize.h"
#include "MainWindowLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The faces the program narrows its fonts to where the bench runs (fonts-ipafont-gothic,
// no MS fonts), asked for by those names, with no look-up of any other.
QFont gothic(const QString &family, QFont::StyleHint hint, qreal pointSize)
{
    QFont font;
    font.setFamilies({family});
    font.setStyleHint(hint);
    font.setPointSizeF(pointSize);
    return font;
}

int glyphs(QApplication &app)
{
    QApplication::setFont(gothic(u"IPAPGothic"_s, QFont::SansSerif, 9));
    QMainWindow window;
    window.setWindowTitle(u"かおぴた"_s);
    window.menuBar()->addMenu(u"ﾌｧｲﾙ"_s)->addAction(u"終了"_s);
    window.menuBar()->addMenu(u"編集"_s)->addAction(u"ユーザーデータへの新規登録"_s);
    window.menuBar()->addMenu(u"ﾍﾙﾌﾟ"_s)->addAction(u"ﾊﾞｰｼﾞｮﾝ情報"_s);
    auto *client = new QWidget(&window);
    client->setFixedSize(MainWindowLayout::ClientArea);
    window.setCentralWidget(client);

    auto *list = new QComboBox(client);
    list->setEditable(false);
    // As the program's list: its size hint takes the height from the font and measures no
    // text, so the list's font loads no glyph for the first frame.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setFont(gothic(u"IPAGothic"_s, QFont::Monospace, pointSize(DisplaySize::Regular)));
    list->setGeometry(MainWindowLayout::List);
    list->setFixedHeight(list->sizeHint().height());
    (new QCheckBox(u"全角を半角に変換する"_s, client))->setGeometry(MainWindowLayout::HalfWidthBox);
    auto *frame = new QGroupBox(u"ジャンル選択"_s, client);
    frame->setGeometry(MainWindowLayout::GenreFrame);
    for (const MainWindowLayout::GenreButtonPlace &place : MainWindowLayout::GenreButtons) {
        // The user data button shows the file's name, as the program's does once the
        // settings file (the bench's names user.dat) has been read.
        const QString caption = place.number == MainWindowLayout::UserDataButton ? u"user.dat"_s
            : place.caption ? QString::fromUtf16(place.caption)
                            : Catalogue::caption(place.number);
        auto *button = new QPushButton(caption, frame);
        button->setCheckable(true);
        button->setGeometry(MainWindowLayout::geometry(place));
        if (place.number == MainWindowLayout::SmallCaptionButton)
            button->setFont(gothic(u"IPAPGothic"_s, QFont::SansSerif,
                                   MainWindowLayout::SmallCaptionPointSize));
    }
    list->setFocus();
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (QCoreApplication::arguments().contains(u"--glyphs"_s))
        return glyphs(app);
    if (QCoreApplication::arguments().contains(u"--bare"_s)) {
        QWidget bare;
        // The program's client area, 4605 x 2550 twips.
        bare.resize(MainWindowLayout::ClientArea);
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
