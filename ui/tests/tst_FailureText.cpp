/*
 * Checks the text that FailureText::reason() gives for a failed Result. Each data row pairs a
 * Result, built by one of its factory functions, with the exact Japanese sentence expected, or
 * with an empty string where no reason is to be added. The single test function compares the two.
 */
#include "FailureText.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Declared before the first use as a column type: otherwise builds without Qt's debug
// checks instantiate QMetaTypeId<Result> before this specialisation.
Q_DECLARE_METATYPE(Result)

class tst_FailureText : public QObject
{
    Q_OBJECT

private slots:
    void reason_data()
    {
        QTest::addColumn<Result>("result");
        QTest::addColumn<QString>("text");

        // None of the expected texts contains this path, so a reason that named the file would
        // fail.
        const QString path = u"/folder/user.dat"_s;
        QTest::newRow("the system's reason is passed on")
            << Result::failure(Result::Code::OpenFailed, u"Permission denied"_s, path)
            << u"Permission denied"_s;
        QTest::newRow("not a regular file")
            << Result::notRegularFile(path) << u"通常のファイルではありません。"_s;
        QTest::newRow("too large") << Result::tooLarge(path) << u"ファイルが大きすぎます。"_s;
        QTest::newRow("busy") << Result::busy(path) << u"ほかのかおぴたがファイルを使用中です。"_s;
        QTest::newRow("another user's link")
            << Result::linkNotOwned(path)
            << u"ほかのユーザーのシンボリックリンクはたどりません。"_s;
        QTest::newRow("another user's file")
            << Result::failure(Result::Code::OwnedByAnother, {}, path)
            << u"ほかのユーザーのファイルです。"_s;
        QTest::newRow("a program file")
            << Result::programFile(path)
            << u"このファイルはかおぴた自身が使うため、ユーザーデータにはできません。"_s;
        // This code point lies beyond U+FFFF, so it takes two UTF-16 units in the text and five
        // hex digits in its name.
        QTest::newRow("an unstorable character, named with the encoding")
            << Result::unstorable(0x1F600, u"CP932"_s)
            << u"「\U0001F600」(U+1F600) は CP932 のファイルには保存できません。"_s;
        // 0xE9 has only two hex digits and must be padded to 00E9.
        QTest::newRow("a code point below U+1000 in four digits")
            << Result::unstorable(0xE9, u"CP932"_s)
            << u"「é」(U+00E9) は CP932 のファイルには保存できません。"_s;
        QTest::newRow("unencodable for no one character")
            << Result::failure(Result::Code::Unencodable) << QString();
        QTest::newRow("not one line has the dialog's message alone")
            << Result::failure(Result::Code::NotOneLine) << QString();
        QTest::newRow("too many entries, the limit grouped")
            << Result::tooManyEntries(32767, path) << u"登録できる顔文字は32,767個までです。"_s;
        QTest::newRow("a line too long, with its number")
            << Result::lineTooLong(1024, 3, path) << u"1行は1,024文字までです（3行目）。"_s;
        // A line number of 0 stands for no line: the limit is still given, but the part in
        // brackets is left out.
        QTest::newRow("a text too long, in no line yet")
            << Result::lineTooLong(1024, 0, path) << u"1行は1,024文字までです。"_s;
        QTest::newRow("a deletion that would change the encoding")
            << Result::failure(Result::Code::EncodingWouldChange, {}, path)
            << u"削除すると、残りの行が CP932 ではなく UTF-8 として読まれます。"_s;
        QTest::newRow("a changed file has its own message")
            << Result::failure(Result::Code::ChangedOnDisk, {}, path) << QString();
    }

    void reason()
    {
        QFETCH(Result, result);
        QFETCH(QString, text);
        // QCOMPARE takes a null and an empty QString as equal, so either one passes where no
        // reason is expected.
        QCOMPARE(FailureText::reason(result), text);
    }
};

// No QApplication is created, as the test handles text only and needs no display.
QTEST_GUILESS_MAIN(tst_FailureText)
#include "tst_FailureText.moc"
