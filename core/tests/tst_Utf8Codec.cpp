#include "Utf8Codec.h"

#include <QTest>

#include <algorithm>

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
        QTest::addColumn<bool>("hasLongSequence");

        QTest::newRow("ASCII") << "(^_^)\r\n"_ba << u"(^_^)\r\n"_s << true << false;
        QTest::newRow("2-byte sequences") << "\xC9\xBC"_ba << u"ɼ"_s << true << false;
        QTest::newRow("3-byte sequence") << "\xE3\x83\xBB"_ba << u"・"_s << true << true;
        QTest::newRow("4-byte sequence") << "\xF0\x9F\x98\x80"_ba << u"😀"_s << true << true;
        QTest::newRow("U+FEFF at the start is a character")
            << "\xEF\xBB\xBF\xEF\xBB\xBF" "a"_ba << u"\uFEFF\uFEFFa"_s << true << true;
        QTest::newRow("U+FEFF after an escape is a character")
            << "\xFF\xEF\xBB\xBF"_ba << escape(0xFF) + u"\uFEFF"_s << false << false;
        QTest::newRow("lone continuation byte") << "a\x80" "b"_ba << u"a"_s + escape(0x80) + u"b"_s
                                                << false << false;
        QTest::newRow("sequence cut by a line end")
            << "\xE3\x81\r\n"_ba << escape(0xE3) + escape(0x81) + u"\r\n"_s << false << false;
        QTest::newRow("overlong form") << "\xC0\xAF\xE0\x80\xAF"_ba
                                       << escape(0xC0) + escape(0xAF) + escape(0xE0) + escape(0x80) + escape(0xAF)
                                       << false << false;
        QTest::newRow("encoded surrogate") << "\xED\xA0\x80"_ba
                                           << escape(0xED) + escape(0xA0) + escape(0x80) << false << false;
        QTest::newRow("beyond U+10FFFF") << "\xF4\x90\x80\x80"_ba
                                         << escape(0xF4) + escape(0x90) + escape(0x80) + escape(0x80)
                                         << false << false;
        QTest::newRow("valid after invalid") << "\xFF\xE3\x81\x82"_ba << escape(0xFF) + u"あ"_s
                                             << false << false;
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QTEST(Utf8Codec::decode(bytes), "text");
        const Utf8Codec::Scan scanned = Utf8Codec::scan(bytes);
        QTEST(scanned.valid, "valid");
        if (scanned.valid) {
            QTEST(scanned.hasLongSequence, "hasLongSequence");
            QCOMPARE(scanned.hasMultiByte, std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; }));
        }
    }

    void encode_refusesLoneSurrogatesOnly()
    {
        QCOMPARE(Utf8Codec::encode(u"(・∀・)😀〜"_s), std::optional<QByteArray>(u"(・∀・)😀〜"_s.toUtf8()));
        QCOMPARE(Utf8Codec::encode(QString(u"a"_s + escape(0x82))), std::nullopt);
        QCOMPARE(Utf8Codec::encode(QString(QChar(char16_t(0xD83D)))), std::nullopt);
        QCOMPARE(Utf8Codec::encode(QString(QString(QChar(char16_t(0xDE00))) + u"a"_s)), std::nullopt);
    }
};

QTEST_APPLESS_MAIN(tst_Utf8Codec)
#include "tst_Utf8Codec.moc"
