#include "Utf8Codec.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString escape(uchar byte)
{
    return QString(QChar(char16_t(0xDC00 + byte)));
}

} // namespace

class tst_Utf8Codec : public QObject
{
    Q_OBJECT

private slots:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");

        QTest::newRow("ASCII") << "(^_^)\r\n"_ba << u"(^_^)\r\n"_s << true;
        QTest::newRow("2-byte sequences") << "\xC9\xBC"_ba << u"ɼ"_s << true;
        QTest::newRow("3-byte sequence") << "\xE3\x83\xBB"_ba << u"・"_s << true;
        QTest::newRow("4-byte sequence") << "\xF0\x9F\x98\x80"_ba << u"😀"_s << true;
        QTest::newRow("U+FEFF at the start is a character") << "\xEF\xBB\xBF\xEF\xBB\xBF"
                                                               "a"_ba
                                                            << u"\uFEFF\uFEFFa"_s << true;
        QTest::newRow("U+FEFF after an escape is a character")
            << "\xFF\xEF\xBB\xBF"_ba << escape(0xFF) + u"\uFEFF"_s << false;
        QTest::newRow("lone continuation byte") << "a\x80"
                                                   "b"_ba
                                                << u"a"_s + escape(0x80) + u"b"_s << false;
        QTest::newRow("sequence cut by a line end")
            << "\xE3\x81\r\n"_ba << escape(0xE3) + escape(0x81) + u"\r\n"_s << false;
        QTest::newRow("overlong form")
            << "\xC0\xAF\xE0\x80\xAF"_ba
            << escape(0xC0) + escape(0xAF) + escape(0xE0) + escape(0x80) + escape(0xAF) << false;
        QTest::newRow("encoded surrogate")
            << "\xED\xA0\x80"_ba << escape(0xED) + escape(0xA0) + escape(0x80) << false;
        QTest::newRow("beyond U+10FFFF")
            << "\xF4\x90\x80\x80"_ba << escape(0xF4) + escape(0x90) + escape(0x80) + escape(0x80)
            << false;
        // The edges of what is valid, each side of a range the decoder must refuse.
        QTest::newRow("first 2-byte sequence, U+0080") << "\xC2\x80"_ba << u"\u0080"_s << true;
        QTest::newRow("first 3-byte sequence, U+0800") << "\xE0\xA0\x80"_ba << u"\u0800"_s << true;
        QTest::newRow("last before the surrogates, U+D7FF")
            << "\xED\x9F\xBF"_ba << u"\uD7FF"_s << true;
        QTest::newRow("first after the surrogates, U+E000")
            << "\xEE\x80\x80"_ba << u"\uE000"_s << true;
        QTest::newRow("first 4-byte sequence, U+10000")
            << "\xF0\x90\x80\x80"_ba << QString::fromUcs4(U"\U00010000", 1) << true;
        QTest::newRow("last code point, U+10FFFF")
            << "\xF4\x8F\xBF\xBF"_ba << QString::fromUcs4(U"\U0010FFFF", 1) << true;
        QTest::newRow("valid after invalid")
            << "\xFF\xE3\x81\x82"_ba << escape(0xFF) + u"あ"_s << false;
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QTEST(Utf8Codec::decode(bytes), "text");
        QTEST(Utf8Codec::isValid(bytes), "valid");
    }

    void encode_refusesLoneSurrogatesOnly()
    {
        QCOMPARE(Utf8Codec::encode(u"(・∀・)😀〜"_s),
                 std::optional<QByteArray>(u"(・∀・)😀〜"_s.toUtf8()));
        QCOMPARE(Utf8Codec::encode(QString(u"a"_s + escape(0x82))), std::nullopt);
        QCOMPARE(Utf8Codec::encode(QString(QChar(char16_t(0xD83D)))), std::nullopt);
        QCOMPARE(Utf8Codec::encode(QString(QString(QChar(char16_t(0xDE00))) + u"a"_s)),
                 std::nullopt);
    }
};

QTEST_APPLESS_MAIN(tst_Utf8Codec)
#include "tst_Utf8Codec.moc"
