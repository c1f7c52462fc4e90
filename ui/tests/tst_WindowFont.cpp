/*
 * Acts as two programs in one: normally a Qt Test run, and with --fonts a short-lived child that
 * prints two family names and exits. Each data row becomes a temporary fonts.conf, handed to a
 * fresh child through its environment. The child's output lines are then compared, by position,
 * with the row's window and list columns. The expected names depend on the IPA and Noto CJK fonts
 * being installed.
 */
#include "WindowFont.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

// Where a fontconfig rule gives the MS names a family of this system, the windows are
// drawn in it, as they would be with the MS font itself. fontconfig reads its
// configuration once per process: each configuration is tried by this executable
// started again with --fonts under FONTCONFIG_FILE, which prints the family drawn for
// the window font and for the list's.
namespace {

int printFonts(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // QFontInfo gives the family that was matched, where QFont::family() would only repeat the one
    // asked for.
    const QByteArray drawn = QFontInfo(WindowFont::font()).family().toUtf8() + '\n'
        + QFontInfo(WindowFont::monospaceGothic(12)).family().toUtf8() + '\n';
    return std::fwrite(drawn.constData(), 1, size_t(drawn.size()), stdout) == size_t(drawn.size())
        ? 0
        : 1;
}

// The names go into the XML unescaped, so they must not hold markup characters. The binding
// argument is used twice, as the opening and the closing element.
QString alias(const QString &family, const QString &binding, const QString &to)
{
    return u"<alias binding=\"same\"><family>%1</family><%2><family>%3</family></%2></alias>"_s.arg(
        family, binding, to);
}

} // namespace

class tst_WindowFont : public QObject
{
    Q_OBJECT

private slots:
    void msNames_drawnInTheFamilyFontconfigGivesThem_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("list");
        QTest::newRow("noRule_theIpaGothics") << QString() << u"IPAPGothic"_s << u"IPAGothic"_s;
        QTest::newRow("fullWidthNamesOfBoth_theirFamilies")
            << alias(u"ＭＳ Ｐゴシック"_s, u"prefer"_s, u"Noto Sans CJK JP"_s)
                + alias(u"ＭＳ ゴシック"_s, u"prefer"_s, u"Noto Sans Mono CJK JP"_s)
            << u"Noto Sans CJK JP"_s << u"Noto Sans Mono CJK JP"_s;
        QTest::newRow("secondNameOnly_itsFamily")
            << alias(u"MS PGothic"_s, u"prefer"_s, u"Noto Sans CJK JP"_s) << u"Noto Sans CJK JP"_s
            << u"IPAGothic"_s;
        // "accept" places the family after the requested name, "prefer" before it, so this rule
        // must leave IPAPGothic in place.
        QTest::newRow("firstNameFollowed_notTheSecondsFamily")
            << alias(u"ＭＳ Ｐゴシック"_s, u"accept"_s, u"Noto Sans CJK JP"_s) << u"IPAPGothic"_s
            << u"IPAGothic"_s;
        QTest::newRow("familyNotInstalled_theNextName")
            << alias(u"ＭＳ ゴシック"_s, u"prefer"_s, u"No Such Gothic"_s)
                + alias(u"MS Gothic"_s, u"prefer"_s, u"Noto Sans Mono CJK JP"_s)
            << u"IPAPGothic"_s << u"Noto Sans Mono CJK JP"_s;
    }
    void msNames_drawnInTheFamilyFontconfigGivesThem()
    {
        QFETCH(QString, rules);
        QFETCH(QString, window);
        QFETCH(QString, list);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString config = folder.filePath(u"fonts.conf"_s);
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // FONTCONFIG_FILE replaces the default configuration, so the system's file is included to
        // keep its font folders and rules. The row's rules come after it.
        const QByteArray text =
            u"<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
            "<fontconfig><include>/etc/fonts/fonts.conf</include>%1</fontconfig>\n"_s.arg(rules)
                .toUtf8();
        QCOMPARE(file.write(text), text.size());
        file.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"FONTCONFIG_FILE"_s, config);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"LANG"_s, u"C.UTF-8"_s);
        // LC_ALL would override the LANG set above.
        environment.remove(u"LC_ALL"_s);
        QProcess child;
        child.setProcessEnvironment(environment);
        // Warnings on stderr go to the test's own log and stay out of the parsed output.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {u"--fonts"_s});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        // value() gives an empty string for a missing line, so short output fails the comparison
        // instead of indexing out of range.
        const QStringList drawn = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
        QCOMPARE(drawn.value(0), window);
        QCOMPARE(drawn.value(1), list);
    }
};

int main(int argc, char *argv[])
{
    // Decided before qExec, which would reject --fonts as an unknown option.
    if (argc == 2 && std::strcmp(argv[1], "--fonts") == 0)
        return printFonts(argc, argv);
    QApplication app(argc, argv);
    tst_WindowFont test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WindowFont.moc"
