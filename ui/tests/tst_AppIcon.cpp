#include "AppIcon.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

using namespace Qt::StringLiterals;

// The window icon carries its PNGs' pixels, size by size, and no other size: what X11 is
// sent as the window's icon is what pixmaps of the files would show.
class tst_AppIcon : public QObject
{
    Q_OBJECT

private slots:
    void icon_sizesAsTheirPngs_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("16 pixels") << 16;
        QTest::newRow("32 pixels") << 32;
        QTest::newRow("48 pixels") << 48;
    }
    void icon_sizesAsTheirPngs()
    {
        QFETCH(int, size);
        const QIcon icon = AppIcon::icon();
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
        const QImage decoded(u"%1/kaopita-%2.png"_s.arg(QStringLiteral(KAOPITA_ICON_DIR)).arg(size),
                             "png");
        QVERIFY(!decoded.isNull());
        // As a pixmap made from the decoded file holds it (premultiplied on most screens).
        const QImage png =
            QPixmap::fromImage(decoded).toImage().convertToFormat(QImage::Format_ARGB32);
        const QPixmap pixmap = icon.pixmap(QSize(size, size), 1.0);
        QCOMPARE(pixmap.size(), QSize(size, size));
        const QImage shown = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (shown.pixel(x, y) != png.pixel(x, y))
                    QFAIL(qPrintable(u"at (%1, %2): #%3 where the PNG has #%4"_s.arg(x).arg(y).arg(
                        QString::number(shown.pixel(x, y), 16),
                        QString::number(png.pixel(x, y), 16))));
            }
        }
    }
};

QTEST_MAIN(tst_AppIcon)
#include "tst_AppIcon.moc"
