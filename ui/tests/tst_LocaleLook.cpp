#include "AboutBox.h"
#include "MainWindow.h"
#include "NewFileDialog.h"
#include "RegisterDialog.h"
#include "WindowFont.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>

using namespace Qt::StringLiterals;

// fontconfig names a family in the language of LANG ("IPA Pゴシック" in ja_JP.UTF-8), and
// it reads LANG once per process: each locale's windows are drawn by a process of its own,
// this executable started again with --draw, and compared here pixel for pixel.
namespace {

const QStringList Windows = {u"mainWindow"_s, u"listPopup"_s, u"registerDialog"_s,
                             u"newFileDialog"_s, u"aboutBox"_s};

bool save(QWidget &window, const QString &folder, const QString &name)
{
    window.show();
    return QTest::qWaitForWindowExposed(&window)
        && window.grab().toImage().save(folder + u'/' + name + u".png"_s);
}

// Every window at rest, as a user first sees it; the About box with its credits in view.
int drawWindows(int argc, char *argv[], const QString &folder)
{
    QApplication app(argc, argv);
    WindowFont::applyToApplication();
    QTemporaryDir program;
    bool saved = true;
    {
        MainWindow form{ProgramFolders(program.path())};
        form.load();
        // The list shows its font only with a choice in it.
        form.findChild<QPushButton *>(u"Option1"_s)->click();
        form.findChild<QComboBox *>(u"Combo1"_s)->setCurrentIndex(2);
        saved = save(form, folder, Windows.at(0)) && saved;
        // Dropped down with the faces whose marks stand highest in the font.
        auto *list = form.findChild<QComboBox *>(u"Combo1"_s);
        list->showPopup();
        QWidget *popup = list->view()->window();
        saved = QTest::qWaitForWindowExposed(popup)
            && popup->grab().toImage().save(folder + u'/' + Windows.at(1) + u".png"_s) && saved;
        list->hidePopup();
    }
    {
        RegisterDialog dialog([](const QString &) { return Result::ok(); });
        saved = save(dialog, folder, Windows.at(2)) && saved;
    }
    {
        NewFileDialog dialog([](const QString &) { return Result::ok(); });
        saved = save(dialog, folder, Windows.at(3)) && saved;
    }
    {
        AboutBox box;
        box.findChild<QTimer *>(u"Timer1"_s)->stop();
        // From the bottom to where every line of the credits is in the box.
        for (int tick = 0; tick < 150; ++tick)
            box.timerTicked();
        saved = save(box, folder, Windows.at(4)) && saved;
    }
    return saved ? 0 : 1;
}

} // namespace

class tst_LocaleLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyWindow_sameInJapaneseLocaleAsInC_data();
    void everyWindow_sameInJapaneseLocaleAsInC();

private:
    QString draw(const QByteArray &lang);

    QTemporaryDir m_pictures;
    QString m_japanese;
    QString m_c;
};

QString tst_LocaleLook::draw(const QByteArray &lang)
{
    QString folder = m_pictures.filePath(QString::fromLatin1(lang));
    if (!QDir().mkpath(folder))
        return {};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"LC_ALL"_s);
    environment.remove(u"LC_CTYPE"_s);
    environment.remove(u"LC_MESSAGES"_s);
    environment.remove(u"LANGUAGE"_s);
    environment.insert(u"LANG"_s, QString::fromLatin1(lang));
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {u"--draw"_s, folder});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished();
        return {};
    }
    return folder;
}

void tst_LocaleLook::initTestCase()
{
    QVERIFY(m_pictures.isValid());
    m_japanese = draw("ja_JP.UTF-8");
    QVERIFY2(!m_japanese.isEmpty(), "the windows could not be drawn in ja_JP.UTF-8");
    m_c = draw("C");
    QVERIFY2(!m_c.isEmpty(), "the windows could not be drawn in C");
}

void tst_LocaleLook::everyWindow_sameInJapaneseLocaleAsInC_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : Windows)
        QTest::newRow(qPrintable(name)) << name;
}

void tst_LocaleLook::everyWindow_sameInJapaneseLocaleAsInC()
{
    QFETCH(QString, name);
    const QImage japanese(m_japanese + u'/' + name + u".png"_s);
    const QImage c(m_c + u'/' + name + u".png"_s);
    QVERIFY(!japanese.isNull());
    QVERIFY(!c.isNull());
    QCOMPARE(japanese.size(), c.size());
    int differing = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            differing += japanese.pixel(x, y) != c.pixel(x, y);
    if (differing) {
        // Kept beside the test for a look at what differs.
        japanese.save(name + u"-ja_JP.png"_s);
        c.save(name + u"-C.png"_s);
    }
    QCOMPARE(differing, 0);
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--draw") == 0)
        return drawWindows(argc, argv, QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    tst_LocaleLook test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LocaleLook.moc"
