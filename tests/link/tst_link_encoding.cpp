#include "OnlineMessage.h"
#include "core/link/ReadJoiner.h"
#include "core/link/RelayJsonReader.h"
#include "core/link/RelayMessage.h"
#include "platform/TextEncoding.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <algorithm>

using OptionalText = std::optional<QString>;
using OptionalBytes = std::optional<QByteArray>;
Q_DECLARE_METATYPE(OptionalText)
Q_DECLARE_METATYPE(OptionalBytes)

namespace {

// What the joiner made of the reads, in order, a piece marked with "~".
QByteArray handedOn(ReadJoiner &joiner, const QList<QByteArray> &reads)
{
    QList<QByteArray> out;
    for (const QByteArray &read : reads) {
        for (const ReadJoiner::Chunk &chunk : joiner.feed(read))
            out.append(chunk.isPiece ? "~" + chunk.bytes : chunk.bytes);
    }
    return out.join('|');
}

// Milliseconds the joiner takes over the reads, the best of three.
double bestOfThree(const QList<QByteArray> &reads, qsizetype maxHeld)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        ReadJoiner joiner(maxHeld);
        QElapsedTimer clock;
        clock.start();
        qsizetype out = 0;
        for (const QByteArray &read : reads)
            out += joiner.feed(read).size();
        best = std::min(best, double(clock.nsecsElapsed()) / 1e6);
        if (out != 1)
            return -1;
    }
    return best;
}

} // namespace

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

    // Each row feeds the reads in turn; the expected column is every read handed on, joined by "|",
    // a piece of a message that never came whole marked with "~".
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
            << QByteArray("~{\"online\":[\"$0S1\",|$0SA000\n|$0SA111\n");
        QTest::newRow("a fragment cut inside a text is let go by a packet's line break")
            << QList<QByteArray> {"{\"online\":[\"$0SA11", "$0SA000\n"}
            << QByteArray("~{\"online\":[\"$0SA11|$0SA000\n");
        QTest::newRow("a fragment is let go by what closes it into no object")
            << QList<QByteArray> {"{\"data\":[1,", "2}]}{}"} << QByteArray("~{\"data\":[1,|2}]}{}");
        QTest::newRow("an unfinished object is held")
            << QList<QByteArray> {"{\"data\":[\"$0"} << QByteArray();
    }
    void joiner()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QByteArray, expected);
        ReadJoiner joiner;
        QCOMPARE(handedOn(joiner, reads), expected);
    }

    // The relay names every purifier of the app in one message; the socket hands it over in reads of
    // any size. Joined, it is handed on once and whole, and nothing of it is read on its own.
    void aLargeMessageIsJoinedWhole_data()
    {
        QTest::addColumn<int>("purifiers");
        QTest::addColumn<QList<qsizetype>>("cuts");
        const QByteArray three = OnlineMessage::of(3000);
        QTest::newRow("3,000 purifiers in one read") << 3000 << QList<qsizetype> {};
        QTest::newRow("3,000 in reads of 128,000, 68,608 and 10,404 bytes")
            << 3000 << QList<qsizetype> {128000, 128000 + 68608};
        QTest::newRow("1,000 cut at 66,000 bytes") << 1000 << QList<qsizetype> {66000};
        QTest::newRow("3,000 in reads of 1 KiB") << 3000 << OnlineMessage::every(1024, three.size());
        QTest::newRow("3,000 in reads of 7 bytes") << 3000 << OnlineMessage::every(7, three.size());
        QTest::newRow("3,000, each read opening with a packet")
            << 3000 << OnlineMessage::beforeEachPacket(three);
        QTest::newRow("3,000, cut inside an escape") << 3000 << QList<qsizetype> {three.indexOf("\\n") + 1};
    }
    void aLargeMessageIsJoinedWhole()
    {
        QFETCH(int, purifiers);
        QFETCH(QList<qsizetype>, cuts);
        const QByteArray message = OnlineMessage::of(purifiers);
        ReadJoiner joiner(ReadJoiner::boundForListReply(1024 * 1024));
        QList<ReadJoiner::Chunk> out;
        for (const QByteArray &read : OnlineMessage::cut(message, cuts))
            out += joiner.feed(read);
        QCOMPARE(out.size(), 1);
        QVERIFY(!out.first().isPiece);
        QCOMPARE(out.first().bytes.size(), message.size());
        QVERIFY(out.first().bytes == message);
        QVERIFY(!joiner.isHolding());
        const QList<std::optional<QString>> texts = RelayMessage::texts(message, std::nullopt);
        QCOMPARE(texts.size(), purifiers);
        QCOMPARE(texts.last(), std::optional(QString::fromLatin1(OnlineMessage::packet(purifiers - 1))));
        // A message joined from several reads was read to join it: its reader is handed that reading.
        if (cuts.isEmpty())
            return;
        QVERIFY(out.first().object.has_value());
        QCOMPARE(RelayMessage::texts(out.first().object, std::nullopt), texts);
    }

    // The relay's messages are read in one pass where they are of its own shape; whatever the
    // one-pass reader takes, it reads as the general JSON reader does, and whatever else comes is
    // read by the general reader.
    void aRelayMessageReadsAsJson_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("inOnePass");
        const QByteArray online = OnlineMessage::of(3);
        QTest::newRow("online message") << online << true;
        QTest::newRow("3,000 purifiers") << OnlineMessage::of(3000) << true;
        QTest::newRow("an answer") << OnlineMessage::answer(4) << true;
        QTest::newRow("online and data, white space")
            << QByteArray(" {\t\"data\" : [ \"b\" ] ,\r\n \"online\":[\"a\",\"c\"] }\n") << true;
        QTest::newRow("other names, empty arrays")
            << QByteArray("{\"x\":[\"y\"],\"online\":[],\"data\":[]}") << true;
        QTest::newRow("empty object") << QByteArray("{}") << true;
        QTest::newRow("every short escape")
            << QByteArray("{\"online\":[\"\\\"\\\\\\/\\b\\f\\n\\r\\t$0\"]}") << true;
        QTest::newRow("an escaped backslash before n") << QByteArray("{\"online\":[\"a\\\\nb\"]}") << true;
        QTest::newRow("unicode escape") << QByteArray("{\"online\":[\"\\u0041\\u4e2d\"]}") << false;
        QTest::newRow("escaped name") << QByteArray("{\"onl\\u0069ne\":[\"a\"]}") << false;
        QTest::newRow("utf-8 text") << QByteArray("{\"online\":[\"\xe5\xae\xb6\"]}") << false;
        QTest::newRow("raw line break in a text") << QByteArray("{\"online\":[\"a\nb\"]}") << false;
        QTest::newRow("a name twice") << QByteArray("{\"online\":[\"a\"],\"online\":[\"b\"]}") << false;
        QTest::newRow("not an array") << QByteArray("{\"online\":\"a\",\"data\":[\"b\"]}") << false;
        QTest::newRow("a number in the array") << QByteArray("{\"online\":[1,\"a\"]}") << false;
        QTest::newRow("a nested object")
            << QByteArray("{\"online\":[{\"a\":\"b\"}],\"data\":[\"c\"]}") << false;
        QTest::newRow("a trailing comma") << QByteArray("{\"online\":[\"a\",]}") << false;
        QTest::newRow("no comma") << QByteArray("{\"online\":[\"a\" \"b\"]}") << false;
        QTest::newRow("an unknown escape") << QByteArray("{\"online\":[\"\\x\"]}") << false;
        QTest::newRow("cut short") << online.left(online.size() - 1) << false;
        QTest::newRow("bytes after it") << online + "x" << false;
        QTest::newRow("two objects") << online + online << false;
        QTest::newRow("an array") << QByteArray("[\"a\"]") << false;
        QTest::newRow("a packet") << OnlineMessage::packet(1) << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void aRelayMessageReadsAsJson()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, inOnePass);
        QCOMPARE(RelayJsonReader::read(message).has_value(), inOnePass);
        const QJsonDocument json = QJsonDocument::fromJson(message);
        const std::optional<RelayMessage::Json> read = RelayMessage::read(message);
        QCOMPARE(read.has_value(), json.isObject());
        if (!read)
            return;
        QCOMPARE(read->hasEntries, !json.object().isEmpty());
        QCOMPARE(read->packets, RelayMessage::parseJsonData(json.object()));
    }

    // A message past the bound is never held whole: it goes as pieces, every byte of it, however it
    // is cut and whatever it holds (a relay that writes its packets' line breaks raw sends no JSON), and
    // what comes after it is read as ever.
    void aMessagePastTheBoundGoesAsPieces_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QList<qsizetype>>("cuts");
        QTest::addColumn<QByteArray>("after"); // what the relay sends next, a read of its own
        const QByteArray message = OnlineMessage::of(100);
        const QByteArray raw = QByteArray(message).replace("\\n", "\n");
        const QByteArray packet = OnlineMessage::packet(7);
        const QByteArray next = OnlineMessage::answer(8);
        QTest::newRow("in one read, a bare packet after it") << message << QList<qsizetype> {} << packet;
        QTest::newRow("in one read, a message after it") << message << QList<qsizetype> {} << next;
        QTest::newRow("past the bound in its first read") << message << QList<qsizetype> {5000} << next;
        QTest::newRow("past the bound in its second read") << message << QList<qsizetype> {3000} << next;
        QTest::newRow("in reads of 1 KiB") << message << OnlineMessage::every(1024, message.size()) << next;
        QTest::newRow("each read opening with a packet")
            << message << OnlineMessage::beforeEachPacket(message) << packet;
        // Past the bound in its first read: the rest is a piece, never read as packets.
        QList<qsizetype> rawPackets = OnlineMessage::beforeEachPacket(raw);
        rawPackets.removeIf([](qsizetype at) { return at < 5000; });
        QTest::newRow("raw line breaks, past the bound at once, then reads opening with a packet")
            << raw << rawPackets << packet;
        QList<qsizetype> rawKiB = OnlineMessage::every(1024, raw.size());
        rawKiB.removeIf([](qsizetype at) { return at < 5000; });
        QTest::newRow("raw line breaks, past the bound at once, then reads of 1 KiB")
            << raw << rawKiB << next;
    }
    void aMessagePastTheBoundGoesAsPieces()
    {
        QFETCH(QByteArray, message);
        QFETCH(QList<qsizetype>, cuts);
        QFETCH(QByteArray, after);
        ReadJoiner joiner(4096);
        QVERIFY(message.size() > joiner.maxHeld());
        const QList<QByteArray> reads = OnlineMessage::cut(message, cuts) << after;
        QList<ReadJoiner::Chunk> out;
        for (const QByteArray &read : reads)
            out += joiner.feed(read);
        QVERIFY(out.size() >= 2);
        QByteArray pieces;
        for (qsizetype i = 0; i + 1 < out.size(); ++i) {
            QVERIFY2(out.at(i).isPiece,
                qPrintable(QStringLiteral("chunk %1 of %2: %3")
                               .arg(i)
                               .arg(out.size())
                               .arg(QString::fromLatin1(out.at(i).bytes.left(40)))));
            pieces += out.at(i).bytes;
        }
        QVERIFY(pieces == message);
        QVERIFY(!out.last().isPiece);
        QCOMPARE(out.last().bytes, after);
        QVERIFY(!joiner.isHolding());
    }

    // Each byte is walked once: a message in many small reads costs what it costs in one, where
    // walking the held bytes again for every read made 200 KB in 64-byte reads take seconds.
    void aMessageInSmallReadsCostsWhatItDoesInOne()
    {
        const QByteArray message = OnlineMessage::of(3000);
        const qsizetype bound = ReadJoiner::boundForListReply(1024 * 1024);
        const double whole = bestOfThree({message}, bound);
        const double small
            = bestOfThree(OnlineMessage::cut(message, OnlineMessage::every(64, message.size())), bound);
        QVERIFY(whole > 0 && small > 0); // one message came out, each time
        QVERIFY2(small < 50 * whole + 100,
            qPrintable(QStringLiteral("in one read %1 ms, in 64-byte reads %2 ms").arg(whole).arg(small)));
    }

    // A busy relay's burst in one read: copying the rest of the read per message made 100,000
    // messages take about a minute; split in one pass they take a fraction of a second.
    void aBurstIsSplitInOnePass()
    {
        const QByteArray message
            = "{\"data\":[\"$0MA0000T000A101ZVAB12345678PASS0123456789abcdef0123456789abcdef\"]}";
        constexpr int kMessages = 100000;
        const QByteArray burst = message.repeated(kMessages);
        ReadJoiner joiner;
        QElapsedTimer clock;
        clock.start();
        const QList<ReadJoiner::Chunk> out = joiner.feed(burst);
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(out.size(), kMessages);
        QCOMPARE(out.last().bytes, message);
        QVERIFY2(elapsed < 10000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    }

    void joinerGivesUpBeyondItsBound()
    {
        ReadJoiner joiner;
        QVERIFY(joiner.feed("{\"data\":[\"").isEmpty());
        QVERIFY(joiner.isHolding());
        const QByteArray filler(ReadJoiner::kMaxHeld, 'x');
        // Neither the held bytes nor the read that takes them past the bound is read, nor is the
        // rest of that object; a packet after its end is.
        QCOMPARE(handedOn(joiner, {filler, "yy\"]}", "$0Z\n"}),
            QByteArray("~{\"data\":[\"|~" + filler + "|~yy\"]}|$0Z\n"));
        QVERIFY(!joiner.isHolding());
    }
};

QTEST_GUILESS_MAIN(TestEncoding)
#include "tst_link_encoding.moc"
