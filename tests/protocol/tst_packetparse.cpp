/*
 * Parses packet texts with BaseData and CommandData and compares the fields by name. headerOf and
 * statusOf turn a parsed object into a map from member name to text, with absent fields written as
 * "<absent>"; fixtureHeader and fixtureStatus hold the matching expectations, and differences
 * lists what deviates. The expected maps mirror the record built in PacketFixtures.h, so a change
 * to one needs the same change in the other. A second test collects the log lines in a member
 * through a sink that is installed before the first test and removed after the last.
 */
#include "PacketFixtures.h"
#include "core/protocol/CommandData.h"
#include "platform/Log.h"

#include <QTest>

using fixture::shown;

namespace {

using Fields = QMap<QString, QString>;

// Takes the base type so that a CommandData can be passed too; parse() uses this to check that
// both classes read the header alike.
Fields headerOf(const BaseData &d)
{
    return Fields {
        {QStringLiteral("retention_1"), shown(d.retention_1)},
        {QStringLiteral("dataSource"), shown(d.dataSource)},
        {QStringLiteral("dataPurpose"), shown(d.dataPurpose)},
        {QStringLiteral("dataSerial"), shown(d.dataSerial)},
        {QStringLiteral("dataType"), shown(d.dataType)},
        {QStringLiteral("retention_2"), shown(d.retention_2)},
        {QStringLiteral("controlCMDType"), shown(d.controlCMDType)},
        {QStringLiteral("controlCMD"), shown(d.controlCMD)},
        {QStringLiteral("machineId"), shown(d.machineId)},
        {QStringLiteral("appId"), shown(d.appId)},
    };
}

// The keys must match those in fixtureStatus, since the comparison looks fields up by these names.
Fields statusOf(const CommandData &d)
{
    return Fields {
        {QStringLiteral("powerStatus"), shown(d.powerStatus)},
        {QStringLiteral("model"), shown(d.model)},
        {QStringLiteral("winLevel"), shown(d.winLevel)},
        {QStringLiteral("airQuality"), shown(d.airQuality)},
        {QStringLiteral("ion"), shown(d.ion)},
        {QStringLiteral("tvocAlert"), shown(d.tvocAlert)},
        {QStringLiteral("babyLock"), shown(d.babyLock)},
        {QStringLiteral("airQualityValue"), shown(d.airQualityValue)},
        {QStringLiteral("shidu"), shown(d.shidu)},
        {QStringLiteral("temperature"), shown(d.temperature)},
        {QStringLiteral("particle"), shown(d.particle)},
        {QStringLiteral("ppm"), shown(d.ppm)},
        {QStringLiteral("brightness"), shown(d.brightness)},
        {QStringLiteral("pre"), shown(d.pre)},
        {QStringLiteral("heap"), shown(d.heap)},
        {QStringLiteral("liveness"), shown(d.liveness)},
        {QStringLiteral("timerClose"), shown(d.timerClose)},
        // Declared, but no position carries them.
        {QStringLiteral("voiceToast"), shown(d.voiceToast)},
        {QStringLiteral("timerOpen"), shown(d.timerOpen)},
        {QStringLiteral("klAlert"), shown(d.klAlert)},
    };
}

// Only the keys of the argument matter. It gives the expectation for a text too short to hold this
// group of fields, without a second list of names.
Fields absentLike(const Fields &fields)
{
    Fields out;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        out.insert(it.key(), QStringLiteral("<absent>"));
    return out;
}

// The parts of "$0MA0000T000A101" followed by the two ids, as statusHeader joins them.
const Fields fixtureHeader {
    {QStringLiteral("retention_1"), QStringLiteral("$0")},
    {QStringLiteral("dataSource"), QStringLiteral("M")},
    {QStringLiteral("dataPurpose"), QStringLiteral("A")},
    {QStringLiteral("dataSerial"), QStringLiteral("0000")},
    {QStringLiteral("dataType"), QStringLiteral("T")},
    {QStringLiteral("retention_2"), QStringLiteral("000")},
    {QStringLiteral("controlCMDType"), QStringLiteral("A")},
    {QStringLiteral("controlCMD"), QStringLiteral("101")},
    {QStringLiteral("machineId"), fixture::machineId},
    {QStringLiteral("appId"), fixture::appId},
};

// The defaults repeat those of fixture::statusPayload, so calling both without arguments gives a
// matching pair. The last three fields stay absent even for a complete record.
Fields fixtureStatus(
    const QString &temperature = QStringLiteral("0023"), const QString &lock = QStringLiteral("q"))
{
    return Fields {
        {QStringLiteral("powerStatus"), QStringLiteral("1")},
        {QStringLiteral("model"), QStringLiteral("2")},
        {QStringLiteral("winLevel"), QStringLiteral("3")},
        {QStringLiteral("airQuality"), QStringLiteral("4")},
        {QStringLiteral("ion"), QStringLiteral("1")},
        {QStringLiteral("tvocAlert"), QStringLiteral("2")},
        {QStringLiteral("babyLock"), lock},
        {QStringLiteral("airQualityValue"), QStringLiteral("087")},
        {QStringLiteral("shidu"), QStringLiteral("45")},
        {QStringLiteral("temperature"), temperature},
        {QStringLiteral("particle"), QStringLiteral("035")},
        {QStringLiteral("ppm"), QStringLiteral("0120")},
        {QStringLiteral("brightness"), QStringLiteral("0300")},
        {QStringLiteral("pre"), QStringLiteral("080")},
        {QStringLiteral("heap"), QStringLiteral("070")},
        {QStringLiteral("liveness"), QStringLiteral("060")},
        {QStringLiteral("timerClose"), QStringLiteral("0130")},
        {QStringLiteral("voiceToast"), QStringLiteral("<absent>")},
        {QStringLiteral("timerOpen"), QStringLiteral("<absent>")},
        {QStringLiteral("klAlert"), QStringLiteral("<absent>")},
    };
}

// Names the fields that differ, so a failing row says which position was misread.
QString differences(const Fields &actual, const Fields &expected)
{
    QStringList out;
    // Walks the expected keys only, so a field that is in actual but not in expected goes
    // unnoticed. A new field has to be added to both maps.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // A key missing from actual reads as an empty string, which differs from "<absent>" and is
        // therefore reported.
        if (actual.value(it.key()) != it.value())
            out << QStringLiteral("%1: got \"%2\", want \"%3\"")
                       .arg(it.key(), actual.value(it.key()), it.value());
    }
    return out.join(QStringLiteral("; "));
}

} // namespace

class TestPacketParse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The sink keeps a pointer to this object, so it must be taken out again before the object
        // goes away; cleanupTestCase does that.
        Log::setSink([this](const QString &line) { logLines << line; });
    }
    void cleanupTestCase() { Log::setSink({}); }
    // Qt Test calls init before each test function and each of its rows, so lines logged by
    // earlier rows cannot satisfy or fail a later check.
    void init() { logLines.clear(); }

    void parse_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<Fields>("header");
        QTest::addColumn<Fields>("status");

        const QString record = fixture::statusRecord();
        const Fields noHeader = absentLike(fixtureHeader);
        const Fields noStatus = absentLike(fixtureStatus());

        QTest::newRow("absent") << QString() << noHeader << noStatus;
        // One character short of a header gives no fields at all, not even the leading ones that
        // are fully there.
        QTest::newRow("63 characters") << record.left(63) << noHeader << noStatus;
        // 64 characters complete the header, whose last field ends at position 63. The status
        // needs its own 60 characters.
        QTest::newRow("64 characters") << record.left(64) << fixtureHeader << noStatus;
        // Only the last digit of timerClose, at position 123, is missing, yet the whole status
        // must stay absent: it is read completely or not at all.
        QTest::newRow("123 characters") << record.left(123) << fixtureHeader << noStatus;
        QTest::newRow("124 characters") << record << fixtureHeader << fixtureStatus();
        QTest::newRow("with line feed") << record + u'\n' << fixtureHeader << fixtureStatus();
        // The second packet has another machine id, temperature "0031" and lock "s", so any value
        // taken from it would show up as a difference.
        QTest::newRow("two packets joined: the first counts")
            << record + u'\n' + fixture::statusHeader(QStringLiteral("OTHERPURIFIER000"))
                + fixture::statusPayload(QStringLiteral("0031"), QStringLiteral("s")) + u'\n'
            << fixtureHeader << fixtureStatus();
        // The temperature stays text: sign, leading zeros and, in the next row, the decimal point
        // come through unchanged.
        QTest::newRow("negative temperature") << fixture::statusRecord(QStringLiteral("-005"))
                                              << fixtureHeader << fixtureStatus(QStringLiteral("-005"));
        QTest::newRow("negative with a decimal point") << fixture::statusRecord(
            QStringLiteral("-2.5")) << fixtureHeader << fixtureStatus(QStringLiteral("-2.5"));
        // The lock and the dark screen share one letter at position 71: "q" child lock, "r" dark
        // screen, "s" both, "p" neither. Parsing keeps the letter and does not split it.
        QTest::newRow("lock: child lock")
            << fixture::statusRecord(QStringLiteral("0023"), QStringLiteral("q")) << fixtureHeader
            << fixtureStatus(QStringLiteral("0023"), QStringLiteral("q"));
        QTest::newRow("lock: dark screen")
            << fixture::statusRecord(QStringLiteral("0023"), QStringLiteral("r")) << fixtureHeader
            << fixtureStatus(QStringLiteral("0023"), QStringLiteral("r"));
        QTest::newRow("lock: both") << fixture::statusRecord(QStringLiteral("0023"), QStringLiteral("s"))
                                    << fixtureHeader
                                    << fixtureStatus(QStringLiteral("0023"), QStringLiteral("s"));
        QTest::newRow("lock: neither")
            << fixture::statusRecord(QStringLiteral("0023"), QStringLiteral("p")) << fixtureHeader
            << fixtureStatus(QStringLiteral("0023"), QStringLiteral("p"));

        // Positions only: neither the mark nor the line feed is checked.
        QString unmarked = record;
        // Replaces two characters with two, so all later positions stay where they were.
        unmarked.replace(0, 2, QStringLiteral("##"));
        Fields unmarkedHeader = fixtureHeader;
        unmarkedHeader[QStringLiteral("retention_1")] = QStringLiteral("##");
        QTest::newRow("no mark") << unmarked << unmarkedHeader << fixtureStatus();

        // 16 + 16 + 32 = 64 characters, and 65 with the line feed: enough for the header and far
        // below the 124 that a status needs.
        const QString server = QStringLiteral("$0SA0000T000S111") + fixture::machineId + QString(32, u'0');
        Fields serverHeader = fixtureHeader;
        serverHeader[QStringLiteral("dataSource")] = QStringLiteral("S");
        serverHeader[QStringLiteral("controlCMDType")] = QStringLiteral("S");
        serverHeader[QStringLiteral("controlCMD")] = QStringLiteral("111");
        serverHeader[QStringLiteral("appId")] = QString(32, u'0');
        QTest::newRow("server state") << server + u'\n' << serverHeader << noStatus;
    }

    void parse()
    {
        QFETCH(QString, source);
        QFETCH(Fields, header);
        QFETCH(Fields, status);

        // The same text goes through the base class alone and then through CommandData, which must
        // give the same header.
        const BaseData base(source);
        const QString baseDiff = differences(headerOf(base), header);
        // The list of differences serves as the failure message, so it names the misread fields
        // along with both values.
        QVERIFY2(baseDiff.isEmpty(), qPrintable(baseDiff));

        const CommandData command(source);
        const QString headerDiff = differences(headerOf(command), header);
        QVERIFY2(headerDiff.isEmpty(), qPrintable(headerDiff));
        const QString statusDiff = differences(statusOf(command), status);
        QVERIFY2(statusDiff.isEmpty(), qPrintable(statusDiff));
    }

    // The parse log carries the packet, so the purifier's pass must not reach the log line.
    void logHidesThePass()
    {
        // The parse lines are lines about a record: off unless turned on.
        QLoggingCategory::setFilterRules(QStringLiteral("*.records.debug=true"));
        const CommandData command(fixture::statusRecord());
        // Drops the rule again, so that record lines are not left switched on for other tests.
        QLoggingCategory::setFilterRules(QString());
        // Shows that the record was really parsed, so the lines checked below come from a full
        // status.
        QVERIFY(command.powerStatus);
        // Without this an empty log would pass the loop below unchecked, and first() requires a
        // non-empty list.
        QVERIFY(!logLines.isEmpty());
        // The first line must give the length of the packet, 124, which is still useful when the
        // id is hidden.
        QVERIFY(logLines.first().contains(QStringLiteral("124")));
        for (const QString &line : std::as_const(logLines))
            QVERIFY2(!line.contains(QStringLiteral("12345678PASS")), qPrintable(line));
    }

private:
    // Filled by the log sink from initTestCase and emptied by init before each test.
    QStringList logLines;
};

QTEST_GUILESS_MAIN(TestPacketParse)
#include "tst_packetparse.moc"
