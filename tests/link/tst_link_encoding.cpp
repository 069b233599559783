#include "core/link/ReadJoiner.h"
#include "platform/TextEncoding.h"

#include <QElapsedTimer>
#include <QTest>

using OptionalText = std::optional<QString>;
using OptionalBytes = std::optional<QByteArray>;
Q_DECLARE_METATYPE(OptionalText)
Q_DECLARE_METATYPE(OptionalBytes)

class TestEncoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void latin1_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptionalBytes>("expected");
        QTest::newRow("ascii packet") << "$0AS0001A000A001\n" << OptionalBytes("$0AS0001A000A001\n");
        QTest::newRow("latin-1 letter") << QStringLiteral("caf\u00e9") << OptionalBytes("caf\xe9");
        QTest::newRow("empty") << QString() << OptionalBytes(QByteArray());
        QTest::newRow("chinese refused") << QStringLiteral("家\u4e2d") << OptionalBytes();
        QTest::newRow("one character beyond refuses the whole")
            << QStringLiteral("ssid\u0100") << OptionalBytes();
        QTest::newRow("emoji refused") << QStringLiteral("wifi\U0001F600") << OptionalBytes();
    }
    void latin1()
    {
        QFETCH(QString, text);
        QFETCH(OptionalBytes, expected);
        QCOMPARE(TextEncoding::encodeLatin1(text), expected);
    }

    void nonLossyAscii_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<OptionalText>("expected");
        QTest::newRow("plain") << QByteArray("$0SA0000\n") << OptionalText("$0SA0000\n");
        QTest::newRow("unicode escape")
            << QByteArray("\\u5ba2\\u5385") << OptionalText(QStringLiteral("客厅"));
        QTest::newRow("octal escape") << QByteArray("caf\\351") << OptionalText(QStringLiteral("caf\u00e9"));
        QTest::newRow("escaped backslash")
            << QByteArray("a\\\\u0041") << OptionalText(QStringLiteral("a\\u0041"));
        QTest::newRow("lone backslash kept") << QByteArray("a\\n") << OptionalText(QStringLiteral("a\\n"));
        QTest::newRow("short escape kept") << QByteArray("\\u12") << OptionalText(QStringLiteral("\\u12"));
        QTest::newRow("8-bit byte gives nothing") << QByteArray("ok\xe4\xb8\xad") << OptionalText();
        QTest::newRow("empty") << QByteArray() << OptionalText(QString());
    }
    void nonLossyAscii()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(OptionalText, expected);
        QCOMPARE(TextEncoding::decodeNonLossyAscii(bytes), expected);
    }

    // Each row feeds the reads in turn; the expected column is every read handed on, joined by "|".
    void joiner_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("bare packets pass as they came")
            << QList<QByteArray> {"$0A\n$0B\n", "$0C\n"} << QByteArray("$0A\n$0B\n|$0C\n");
        QTest::newRow("a whole object passes")
            << QList<QByteArray> {"{\"data\":[\"x\"]}"} << QByteArray("{\"data\":[\"x\"]}");
        QTest::newRow("an object split in two is joined") << QList<QByteArray> {
            "{\"online\":[\"$0S", "A\"],\"data\":[]}"} << QByteArray("{\"online\":[\"$0SA\"],\"data\":[]}");
        QTest::newRow("a brace inside a text does not close")
            << QList<QByteArray> {"{\"data\":[\"}\\\"", "\"]}"} << QByteArray("{\"data\":[\"}\\\"\"]}");
        QTest::newRow("split in three")
            << QList<QByteArray> {"{\"data\":", "[\"a\"", "]}"} << QByteArray("{\"data\":[\"a\"]}");
        QTest::newRow("what follows a joined object is a read of its own")
            << QList<QByteArray> {"{\"data\":[", "]}$0X\n"} << QByteArray("{\"data\":[]}|$0X\n");
        QTest::newRow("a line break after a joined object stays with it")
            << QList<QByteArray> {"{\"data\":[", "]}\r\n"} << QByteArray("{\"data\":[]}\r\n");
        QTest::newRow("a whole object then an unfinished one: the rest is held and joined")
            << QList<QByteArray> {"{}{\"a\"", ":1}"} << QByteArray("{}|{\"a\":1}");
        QTest::newRow("objects back to back are handed on one by one")
            << QList<QByteArray> {"{\"data\":[\"a\"]}{\"online\":[\"b\"]}{}"}
            << QByteArray("{\"data\":[\"a\"]}|{\"online\":[\"b\"]}|{}");
        QTest::newRow("line breaks between objects") << QList<QByteArray> {
            "{\"data\":[]}\r\n{\"online\":[]}\n"} << QByteArray("{\"data\":[]}|\r\n{\"online\":[]}\n");
        QTest::newRow("a joined object followed by two more") << QList<QByteArray> {
            "{\"data\":[", "]}{\"a\":1}{\"b\":2}"} << QByteArray("{\"data\":[]}|{\"a\":1}|{\"b\":2}");
        QTest::newRow("a whole object with a bare packet after it gives both")
            << QList<QByteArray> {"{\"data\":[]}$0X\n"} << QByteArray("{\"data\":[]}|$0X\n");
        QTest::newRow("bare packets then an object give both")
            << QList<QByteArray> {"$0A\n$0B\n{\"data\":[]}"} << QByteArray("$0A\n$0B\n|{\"data\":[]}");
        QTest::newRow("a fragment is let go by bare packets after it")
            << QList<QByteArray> {"{\"online\":[\"$0S1\",", "$0SA000\n", "$0SA111\n"}
            << QByteArray("{\"online\":[\"$0S1\",|$0SA000\n|$0SA111\n");
        QTest::newRow("a fragment cut inside a text is let go by a packet's line break")
            << QList<QByteArray> {"{\"online\":[\"$0SA11", "$0SA000\n"}
            << QByteArray("{\"online\":[\"$0SA11|$0SA000\n");
        QTest::newRow("a fragment is let go by what closes it into no object")
            << QList<QByteArray> {"{\"data\":[1,", "2}]}{}"} << QByteArray("{\"data\":[1,|2}]}{}");
        QTest::newRow("an unfinished object is held")
            << QList<QByteArray> {"{\"data\":[\"$0"} << QByteArray();
    }
    void joiner()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QByteArray, expected);
        ReadJoiner joiner;
        QList<QByteArray> out;
        for (const QByteArray &read : reads)
            out += joiner.feed(read);
        QCOMPARE(out.join('|'), expected);
    }

    // A busy relay's burst in one read: copying the rest of the read per message made 100,000
    // messages take about a minute; split in one pass they take a fraction of a second.
    void aBurstIsSplitInOnePass()
    {
        const QByteArray message
            = R"({"data":["$0MA0000T000A101ZVAB12345678PASS0123456789abcdef0123456789abcdef"]})";
        constexpr int kMessages = 100000;
        const QByteArray burst = message.repeated(kMessages);
        ReadJoiner joiner;
        QElapsedTimer clock;
        clock.start();
        const QList<QByteArray> out = joiner.feed(burst);
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(out.size(), kMessages);
        QCOMPARE(out.last(), message);
        QVERIFY2(elapsed < 10000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    }

    void joinerGivesUpBeyondItsBound()
    {
        ReadJoiner joiner;
        QVERIFY(joiner.feed("{\"data\":[\"").isEmpty());
        QVERIFY(joiner.isHolding());
        const QByteArray filler(ReadJoiner::kMaxHeld, 'x');
        // The held bytes go on as they are; the read that would take them past the bound is its own.
        const QList<QByteArray> out = joiner.feed(filler);
        QCOMPARE(out, (QList<QByteArray> {"{\"data\":[\"", filler}));
        QVERIFY(!joiner.isHolding());
        QCOMPARE(joiner.feed("$0Z\n"), QList<QByteArray> {"$0Z\n"});
    }
};

QTEST_GUILESS_MAIN(TestEncoding)
#include "tst_link_encoding.moc"
