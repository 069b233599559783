#include "platform/Log.h"

#include <QTest>

class TestLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Log::setSink({}); }

    void mask_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");

        const QString app = QStringLiteral("0123456789abcdef0123456789abcdef");
        QTest::newRow("command packet hides the pass") << QStringLiteral("$0AM0000T000A011ZVAB12345678PASS")
                + app << QStringLiteral("$0AM0000T000A011ZVAB12345678****") + app;
        QTest::newRow("server status packet") << QStringLiteral("$0SA0000T000S111ZVAB12345678PASS") + app
                                              << QStringLiteral("$0SA0000T000S111ZVAB12345678****") + app;
        QTest::newRow("header with bytes outside letters and digits")
            << QStringLiteral("$0SA0000T000S#1-ZV-B1234.678PASS") + app
            << QStringLiteral("$0SA0000T000S#1-ZV-B1234.678****") + app;
        QTest::newRow("several packets in one text") << QStringLiteral("$0SA0000T000S000ZVAB12345678PASS")
                + app + QStringLiteral("$0MA0000T000A101ZVAB87654321WORD") + app
                + QStringLiteral("1300\n$0SA0000T000S111ZVAB11112222CODE") + app
                                                     << QStringLiteral("$0SA0000T000S000ZVAB12345678****")
                + app + QStringLiteral("$0MA0000T000A101ZVAB87654321****") + app
                + QStringLiteral("1300\n$0SA0000T000S111ZVAB11112222****") + app;
        QTest::newRow("packet cut inside its pass")
            << QStringLiteral("{\"online\":[\"$0SA0000T000S111ZVAB12345678PA")
            << QStringLiteral("{\"online\":[\"$0SA0000T000S111ZVAB12345678**");
        QTest::newRow("bare id in a sentence")
            << QStringLiteral("open ZVAB12345678PASS now") << QStringLiteral("open ZVAB12345678**** now");
        QTest::newRow("id in a query") << QStringLiteral("getApparatusInfo.do?a=ZVAB12345678PASS")
                                       << QStringLiteral("getApparatusInfo.do?a=ZVAB12345678****");
        QTest::newRow("app id untouched") << app << app;
        QTest::newRow("json pw") << QStringLiteral(R"({"uc":"x","pw":"hunter2","m":"ok"})")
                                 << QStringLiteral(R"({"uc":"x","pw":"****","m":"ok"})");
        QTest::newRow("json pw number")
            << QStringLiteral(R"({"pw": 123456})") << QStringLiteral(R"({"pw":"****"})");
        QTest::newRow("query pw and key") << QStringLiteral("reg.do?pw=abc&x=1&ak=KEYVALUE&output=json")
                                          << QStringLiteral("reg.do?pw=****&x=1&ak=****&output=json");
        QTest::newRow("plain text") << QStringLiteral("连接成功 code=2") << QStringLiteral("连接成功 code=2");
    }

    void mask()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(Log::mask(input), expected);
    }

    void registeredSecretNeverLeaves()
    {
        QStringList lines;
        Log::setSink([&lines](const QString &line) { lines << line; });
        Log::addSecret(QStringLiteral("s3cr3t-key"));
        Log::write(QStringLiteral("using s3cr3t-key twice: s3cr3t-key"));
        QCOMPARE(lines.size(), 1);
        QVERIFY(!lines.first().contains(QStringLiteral("s3cr3t")));
    }

    void categoryRulesDropLines()
    {
        QStringList lines;
        Log::setSink([&lines](const QString &line) { lines << line; });
        QLoggingCategory::setFilterRules(QStringLiteral("purifier.core.debug=false"));
        Log::write(Log::core(), QStringLiteral("dropped"));
        Log::write(Log::platform(), QStringLiteral("kept"));
        // A line costly to build asks whether its layer keeps it.
        QVERIFY(Log::keeps());
        QLoggingCategory::setFilterRules(QStringLiteral("purifier.app.debug=false"));
        QVERIFY(!Log::keeps());
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(Log::keeps());
        QCOMPARE(lines, QStringList {QStringLiteral("kept")});
    }

    void excerpt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString filler(4090, QLatin1Char(' '));
        QTest::newRow("short text whole") << QStringLiteral("abc") << QStringLiteral("abc");
        QTest::newRow("long text cut, its length noted") << filler + QStringLiteral("abc def ")
                + QString(5000, QLatin1Char('x')) << filler + QStringLiteral("abc … (9098 characters)");
        QTest::newRow("no part of an id at the cut") << filler + QStringLiteral(" ZVAB12345678PASS and more")
                + QString(100, QLatin1Char(' ')) << filler + QStringLiteral(" … (4216 characters)");
    }
    void excerpt()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Log::excerpt(text), expected);
    }

    void maskId()
    {
        QCOMPARE(Log::maskId(QStringLiteral("ZVAB12345678PASS")), QStringLiteral("ZVAB12345678****"));
        QCOMPARE(Log::maskId(QStringLiteral("short")), QStringLiteral("short"));
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
