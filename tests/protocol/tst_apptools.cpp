/*
 * Checks the text helpers of AppTools through Qt Test tables. A slot whose name ends in "_data"
 * fills a table, and the slot of the same name without the ending runs once per row, fetching
 * columns by the names given there, so the two must be edited together. The slots share no state
 * and can run in any order. Absent input and absent results are an empty std::optional, which the
 * tables keep apart from an empty string. The picture lookup also opens the resource bundle, so
 * the SVG files must be linked into this test program.
 */
#include "core/app/AppTools.h"

#include <QFile>
#include <QSvgRenderer>
#include <QTest>

using OptionalText = std::optional<QString>;
using OptionalList = std::optional<QStringList>;

class TestAppTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatNumber_data()
    {
        QTest::addColumn<quint64>("n");
        QTest::addColumn<QString>("text");

        // Two digits is a minimum width, not a limit: 9 gains a leading zero, while 100 keeps all
        // three digits.
        QTest::newRow("0") << quint64(0) << "00";
        QTest::newRow("9") << quint64(9) << "09";
        QTest::newRow("10") << quint64(10) << "10";
        QTest::newRow("99") << quint64(99) << "99";
        QTest::newRow("100") << quint64(100) << "100";
    }

    void formatNumber()
    {
        QFETCH(quint64, n);
        QFETCH(QString, text);
        QCOMPARE(AppTools::formatNumber(n), text);
    }

    void isContainType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("contains");

        // The type and code sit at positions 12-15, after "$0MA0000T000"; here they read "A321"
        // and the machine id starts at 16.
        const QString packet = QStringLiteral("$0MA0000T000A321ZVAB12345678PASS\n");
        QTest::newRow("upgrade request") << packet << "A321" << true;
        QTest::newRow("other code") << packet << "A311" << false;
        QTest::newRow("other family") << packet << "P321" << false;
        // Sixteen characters already hold the whole "A321", yet the answer must be false: the
        // helper wants at least one character after the code.
        QTest::newRow("exactly 16 characters") << packet.left(16) << "A321" << false;
        QTest::newRow("17 characters") << packet.left(17) << "A321" << true;
        // "A321" stands at positions 0, 4 and 8 but 12-15 hold "xxxx", so a plain search through
        // the text would wrongly match.
        QTest::newRow("type elsewhere only") << QStringLiteral("A321A321A321xxxxP106") << "A321" << false;
        QTest::newRow("empty") << QString() << "A321" << false;
    }

    void isContainType()
    {
        QFETCH(QString, text);
        QFETCH(QString, type);
        QFETCH(bool, contains);
        QCOMPARE(AppTools::isContainType(text, type), contains);
    }

    void getOnlineAndOnoffleList_data()
    {
        QTest::addColumn<OptionalText>("text");
        QTest::addColumn<OptionalList>("lines");

        // Both lines start with "$0S"; a text from another source, such as the "$0M" row, gives no
        // list at all rather than an empty one.
        const QString online = QStringLiteral("$0SA0000T000S111ZVAB12345678PASS");
        const QString offline = QStringLiteral("$0SA0000T000S000ZVAB00000000PASS");
        QTest::newRow("absent") << OptionalText() << OptionalList();
        QTest::newRow("empty") << OptionalText(QString()) << OptionalList();
        QTest::newRow("from a purifier")
            << OptionalText(QStringLiteral("$0MA0000T000A101\n")) << OptionalList();
        // The line feed after the last packet yields a closing empty entry, so two packets give
        // three entries. Callers have to expect it.
        QTest::newRow("two lines") << OptionalText(online + u'\n' + offline + u'\n')
                                   << OptionalList(QStringList {online, offline, QString()});
        QTest::newRow("no line feed") << OptionalText(online) << OptionalList(QStringList {online});
        QTest::newRow("mark only") << OptionalText(QStringLiteral("$0SA"))
                                   << OptionalList(QStringList {"$0SA"});
    }

    void getOnlineAndOnoffleList()
    {
        QFETCH(OptionalText, text);
        QFETCH(OptionalList, lines);
        const OptionalList got = AppTools::getOnlineAndOnoffleList(text);
        // QCOMPARE leaves the slot on a mismatch, so past this line both optionals are filled or
        // both are empty, and one check covers both dereferences below.
        QCOMPARE(got.has_value(), lines.has_value());
        if (got)
            QCOMPARE(*got, *lines);
    }

    void getCharTheImageRes_data()
    {
        QTest::addColumn<OptionalText>("character");
        QTest::addColumn<OptionalText>("image");

        for (int d = 0; d <= 9; ++d)
            QTest::addRow("digit %d", d) << OptionalText(QString::number(d))
                                         << OptionalText(QStringLiteral("shuzi_") + QString::number(d));
        QTest::newRow("minus") << OptionalText(QStringLiteral("-")) << OptionalText(QStringLiteral("fuhao"));
        QTest::newRow("point") << OptionalText(QStringLiteral("."))
                               << OptionalText(QStringLiteral("xiaoshudian"));
        QTest::newRow("absent") << OptionalText() << OptionalText();
        QTest::newRow("empty") << OptionalText(QString()) << OptionalText();
        QTest::newRow("letter") << OptionalText(QStringLiteral("a")) << OptionalText();
        QTest::newRow("plus") << OptionalText(QStringLiteral("+")) << OptionalText();
        // Unicode classes this character as a digit too, so the lookup must compare with the ASCII
        // digits; no picture exists for it.
        QTest::newRow("full-width digit") << OptionalText(QStringLiteral("３")) << OptionalText();
        QTest::newRow("two digits") << OptionalText(QStringLiteral("12")) << OptionalText();
    }

    void getCharTheImageRes()
    {
        QFETCH(OptionalText, character);
        QFETCH(OptionalText, image);
        const OptionalText got = AppTools::getCharTheImageRes(character);
        QCOMPARE(got.value_or(QStringLiteral("<absent>")), image.value_or(QStringLiteral("<absent>")));
        // Rows without a picture end here, as there is no file to look for.
        if (!got)
            return;
        // The readout draws the named picture, so it must be in the bundle and be a drawable picture.
        const QString path = QStringLiteral(":/images/%1.svg").arg(*got);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QSvgRenderer renderer(path);
        QVERIFY(renderer.isValid());
        QVERIFY(!renderer.defaultSize().isEmpty());
    }

    void isLastContainShi_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tidy");

        QTest::newRow("city suffix") << QStringLiteral("广州市") << QStringLiteral("广州");
        QTest::newRow("no suffix") << QStringLiteral("广州") << QStringLiteral("广州");
        QTest::newRow("suffix only") << QStringLiteral("市") << QString();
        QTest::newRow("suffix inside") << QStringLiteral("市中心") << QStringLiteral("市中心");
        // Only one trailing "市" is removed, not a run of them.
        QTest::newRow("only the last one goes") << QStringLiteral("市市") << QStringLiteral("市");
        QTest::newRow("empty") << QString() << QString();
    }

    void isLastContainShi()
    {
        QFETCH(QString, name);
        QFETCH(QString, tidy);
        QCOMPARE(AppTools::isLastContainShi(name), tidy);
    }
};

// Starts a QCoreApplication without a GUI. The moc include below is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestAppTools)
#include "tst_apptools.moc"
