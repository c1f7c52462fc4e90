/*
 * Checks the text form of a start request, KEY=value lines closed by an empty line, without any
 * socket. One table-driven test feeds raw bytes to the decoder, and a second sends a request
 * through encode and back through decode.
 */
#include "StartRequest.h"

#include <QTest>

// What a second start hands the running copy, in the bytes it goes as.
class tst_StartRequest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs decode() once for each row here. In rows marked not whole, the two empty values
    // only fill the columns and are never compared.
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QByteArray>("startupId");
        QTest::addColumn<QByteArray>("token");
        // A request may carry no values at all, unlike zero bytes, which are no request.
        QTest::newRow("the empty line alone")
            << QByteArray("\n") << true << QByteArray() << QByteArray();
        QTest::newRow("both values")
            << QByteArray("DESKTOP_STARTUP_ID=id_TIME42\nXDG_ACTIVATION_TOKEN=tok\n\n") << true
            << QByteArray("id_TIME42") << QByteArray("tok");
        QTest::newRow("an unknown key left alone")
            << QByteArray("LANG=C\nXDG_ACTIVATION_TOKEN=tok\n\n") << true << QByteArray()
            << QByteArray("tok");
        QTest::newRow("without its closing empty line")
            << QByteArray("DESKTOP_STARTUP_ID=id\n") << false << QByteArray() << QByteArray();
        QTest::newRow("cut off in a line")
            << QByteArray("DESKTOP_STARTUP_ID=id") << false << QByteArray() << QByteArray();
        QTest::newRow("nothing at all") << QByteArray() << false << QByteArray() << QByteArray();
        QTest::newRow("a NUL in a value") << QByteArray("DESKTOP_STARTUP_ID=i\0d\n\n", 25) << false
                                          << QByteArray() << QByteArray();
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, whole);
        const std::optional<StartRequest> request = StartRequest::decode(bytes);
        QCOMPARE(request.has_value(), whole);
        // The optional is empty here, so reading through it below would be undefined.
        if (!whole)
            return;
        QFETCH(QByteArray, startupId);
        QFETCH(QByteArray, token);
        QCOMPARE(request->startupId, startupId);
        QCOMPARE(request->activationToken, token);
    }

    // A value that would break the request into lines is not sent; the rest still is.
    void encode_leavesOutWhatIsNoValue()
    {
        // Written out raw, this id would add a second line reading XDG_ACTIVATION_TOKEN=forged;
        // the decoded id must be empty and the token still tok.
        const StartRequest request{"id\nXDG_ACTIVATION_TOKEN=forged", "tok"};
        const std::optional<StartRequest> decoded = StartRequest::decode(request.encode());
        QVERIFY(decoded);
        QCOMPARE(decoded->startupId, QByteArray());
        QCOMPARE(decoded->activationToken, QByteArray("tok"));
    }
};

QTEST_GUILESS_MAIN(tst_StartRequest)
#include "tst_StartRequest.moc"
