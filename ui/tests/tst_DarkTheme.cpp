#include "Colours.h"
#include "MainWindow.h"
#include "WindowFont.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// WCAG's relative luminance and contrast ratio.
double luminance(QColor colour)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
        + 0.0722 * channel(colour.blueF());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast any drawn pixel of the area has with the window colour: the
// caption's ink, where it has any.
double inkContrast(QWidget *widget, const QRect &area)
{
    const QImage image = widget->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect pixels =
        QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toRect()
        & image.rect();
    double best = 1;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), Colours::Window));
    return best;
}

// A dark theme as Breeze Dark and Adwaita dark give it: light text on dark grounds.
QPalette darkPalette()
{
    QPalette palette;
    const QColor light(0xFC, 0xFC, 0xFC), dark(0x2A, 0x2E, 0x32), darker(0x1B, 0x1E, 0x20);
    palette.setColor(QPalette::Window, dark);
    palette.setColor(QPalette::WindowText, light);
    palette.setColor(QPalette::Base, darker);
    palette.setColor(QPalette::AlternateBase, dark);
    palette.setColor(QPalette::Text, light);
    palette.setColor(QPalette::Button, dark);
    palette.setColor(QPalette::ButtonText, light);
    palette.setColor(QPalette::Highlight, QColor(0x3D, 0xAE, 0xE9));
    palette.setColor(QPalette::HighlightedText, light);
    return palette;
}

} // namespace

// Under a dark theme the captions the system draws on the window's fixed colour still read
// on it (WCAG AA: 4.5 to 1), while what is left wholly to the system follows the theme.
class tst_DarkTheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        WindowFont::applyToApplication();
        QApplication::setPalette(darkPalette());
    }

    void captionsOnTheWindowColour_read_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("caption");
        for (const QString &style : {u"Fusion"_s, u"Windows"_s}) {
            for (const QString &caption : {u"Check1"_s, u"Frame1"_s})
                QTest::newRow(qPrintable(style + u' ' + caption)) << style << caption;
        }
    }
    void captionsOnTheWindowColour_read()
    {
        QFETCH(QString, style);
        QFETCH(QString, caption);
        QStyle *theStyle = QStyleFactory::create(style);
        QVERIFY(theStyle);
        QApplication::setStyle(theStyle);
        QApplication::setPalette(darkPalette());
        QTemporaryDir folder;
        MainWindow form{ProgramFolders(folder.path())};
        form.load();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QWidget *widget = form.findChild<QWidget *>(caption);
        QVERIFY(widget);
        QRect area;
        if (auto *box = qobject_cast<QCheckBox *>(widget)) {
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            area = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        } else {
            auto *frame = qobject_cast<QGroupBox *>(widget);
            QVERIFY(frame);
            QStyleOptionGroupBox option;
            option.initFrom(frame);
            option.text = frame->title();
            option.textAlignment = frame->alignment();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            option.lineWidth = 1;
            area = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                  QStyle::SC_GroupBoxLabel, frame);
        }
        QVERIFY(!area.isEmpty());
        const double ratio = inkContrast(widget, area);
        QVERIFY2(ratio >= 4.5, qPrintable(u"contrast %1:1"_s.arg(ratio, 0, 'f', 2)));
    }

    // The box of the check box is the theme's: dark, as the theme's other fields are.
    void checkBoxMark_followsTheTheme()
    {
        QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
        QApplication::setPalette(darkPalette());
        QTemporaryDir folder;
        MainWindow form{ProgramFolders(folder.path())};
        form.load();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *box = form.findChild<QCheckBox *>(u"Check1"_s);
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QImage image = box->grab().toImage();
        const QPoint centre = (QPointF(indicator.center()) * image.devicePixelRatio()).toPoint();
        QVERIFY2(luminance(image.pixelColor(centre)) < 0.1,
                 qPrintable(image.pixelColor(centre).name()));
    }
};

QTEST_MAIN(tst_DarkTheme)
#include "tst_DarkTheme.moc"
