/*
 * Checks how pictures, string tables and info values come out of the bundle. The picture tests
 * look an Image up by name or load it from an SVG file, paint it, and compare the result with a
 * plain QSvgRenderer drawing of the same file. The strings tests either parse short texts into a
 * StringsTable of their own or read the shared bundle table. The class keeps no fields, so no slot
 * relies on what another one left behind.
 */
#include "platform/Bundle.h"
#include "platform/Image.h"
#include "platform/StringsTable.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <algorithm>

class TestBundle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The three found rows must all lead to the same picture: imageNames() expects the name
    // "btn_back" whichever suffix was asked for.
    void imageNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("plain name") << QStringLiteral("btn_back") << true;
        QTest::newRow("with .png") << QStringLiteral("btn_back.png") << true;
        QTest::newRow("with @2x.png") << QStringLiteral("btn_back@2x.png") << true;
        QTest::newRow("missing") << QStringLiteral("no_such_picture") << false;
        QTest::newRow("missing with .png") << QStringLiteral("no_such_picture.png") << false;
        // A null name must count as a missing picture, both for imageNamed() and for hasImage().
        QTest::newRow("empty") << QString() << false;
    }

    void imageNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        const Image image = Bundle::imageNamed(name);
        QCOMPARE(!image.isNull(), found);
        // Both lookups are held to the same answer, so code may ask hasImage() first and rely on
        // imageNamed() agreeing with it.
        QCOMPARE(Bundle::hasImage(name), found);
        if (found) {
            QCOMPARE(image.name(), QStringLiteral("btn_back"));
            QVERIFY(!image.size().isEmpty());
            // Drawn at twice the scale the picture has twice the pixels, not a blown-up bitmap.
            const QImage twice = image.toImage(2.0);
            // toSize() rounds to whole pixels: a picture 10.3 points wide gives 20.6, so 21 pixels
            // are expected.
            QCOMPARE(twice.size(), (image.size() * 2).toSize());
        }
    }

    // A picture painted again at another size, scale or place is drawn afresh for that size:
    // what is kept from an earlier paint is never shown stretched or at the wrong size.
    void picturesDrawnAtEachSize_data()
    {
        QTest::addColumn<QList<QRectF>>("targets");
        QTest::addColumn<qreal>("scale");
        // Each row paints one Image object at its targets in order. Coming back to 22 x 22 after
        // 60 x 60 would show a copy kept from the larger paint.
        QTest::newRow("own size, then larger, then own again")
            << QList<QRectF> {{0, 0, 22, 22}, {0, 0, 60, 60}, {0, 0, 22, 22}} << 1.0;
        QTest::newRow("moved by a fraction of a point")
            << QList<QRectF> {{0, 0, 30, 30}, {3.5, 7.25, 30, 30}} << 1.0;
        // The same target twice lets the second paint reuse what the first one kept, which must
        // then hold 60 x 60 pixels for the 30 x 30 points.
        QTest::newRow("twice the pixel ratio") << QList<QRectF> {{0, 0, 30, 30}, {0, 0, 30, 30}} << 2.0;
    }
    void picturesDrawnAtEachSize()
    {
        QFETCH(QList<QRectF>, targets);
        QFETCH(qreal, scale);
        const QString path = QStringLiteral(":/images/device_list_online_icon.svg");
        const Image image = Image::fromSvgFile(path, QStringLiteral("device_list_online_icon"));
        QVERIFY(!image.isNull());
        QSvgRenderer direct(path);
        for (const QRectF &target : targets) {
            // The canvas is sized in pixels, 160 x 160 at scale 2, while the ratio set next keeps
            // the targets in points. 80 points hold the largest target, 60 x 60, with room to
            // spare.
            QImage drawn(QSize(80, 80) * scale, QImage::Format_ARGB32_Premultiplied);
            drawn.setDevicePixelRatio(scale);
            drawn.fill(Qt::white);
            // Copied before anything is painted, so both pictures start with the same size, pixel
            // ratio and white ground.
            QImage expected = drawn;
            {
                // The inner blocks end each painter before the pixels are read; an image should
                // not be read while a painter is still open on it.
                QPainter painter(&drawn);
                image.draw(&painter, target);
            }
            {
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::Antialiasing);
                direct.render(&painter, target);
            }
            // Alike but for the antialiasing of the edges (a picture drawn anew at a wrong size is off
            // by 20 on average, for a fraction of a point it is moved by, 4).
            qint64 off = 0;
            // The loops run over device pixels, not points, so a row at scale 2 compares four
            // times as many of them.
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    const QRgb a = drawn.pixel(x, y);
                    const QRgb b = expected.pixel(x, y);
                    off += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                        + std::abs(qBlue(a) - qBlue(b));
                }
            }
            // The mean is the sum of the three channel differences per pixel. On 80 x 80, which is
            // 6400 pixels, the limit of 8 allows a total just under 51200. White pixels outside
            // the picture count too and pull the mean down.
            const double mean = double(off) / double(drawn.width() * drawn.height());
            QVERIFY2(mean < 8,
                qPrintable(QStringLiteral("at (%1, %2) %3x%4: %5 off on average")
                               .arg(target.x())
                               .arg(target.y())
                               .arg(target.width())
                               .arg(target.height())
                               .arg(mean)));
        }
    }

    // Each lookup answers a missing key in its own way: L() gives an empty string, imageKey()
    // hands the key back, and localizedString() returns the fallback passed to it.
    void missingKeys()
    {
        QCOMPARE(L(QStringLiteral("no such key, surely")), QString());
        QCOMPARE(
            Bundle::imageKey(QStringLiteral("bg_zd_normal_missing")), QStringLiteral("bg_zd_normal_missing"));
        QCOMPARE(Bundle::localizedString(QStringLiteral("missing"), QStringLiteral("fallback")),
            QStringLiteral("fallback"));
    }

    // The joined lists go into the failure message, so one run names all the bad entries and not
    // just the first.
    void everyBundledTableReads()
    {
        // Each area's file must parse cleanly and define each key once, or L() silently gives "".
        QVERIFY2(StringsTable::bundle().errors().isEmpty(),
            qPrintable(StringsTable::bundle().errors().join(", ")));
        QVERIFY2(StringsTable::bundle().duplicates().isEmpty(),
            qPrintable(StringsTable::bundle().duplicates().join(", ")));
    }

    void stringsFormat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("\"a\" = \"b\";") << QStringLiteral("a")
                               << QStringLiteral("b");
        QTest::newRow("Chinese") << QStringLiteral("\"title\" = \"设备列表\";") << QStringLiteral("title")
                                 << QStringLiteral("设备列表");
        // There are two layers of escapes here. After C++ has read the literal, the table text
        // still holds \" and \n and \\, which parse() has to turn into a quote, a line break and
        // one backslash.
        QTest::newRow("escapes") << QStringLiteral("\"k\" = \"say \\\"hi\\\"\\nnow \\\\ ok\";")
                                 << QStringLiteral("k") << QStringLiteral("say \"hi\"\nnow \\ ok");
        QTest::newRow("comments around")
            << QStringLiteral("// heading\n/* block\n comment */ \"k\" = \"v\"; // tail\n")
            << QStringLiteral("k") << QStringLiteral("v");
        QTest::newRow("no spaces") << QStringLiteral("\"k\"=\"v\";") << QStringLiteral("k")
                                   << QStringLiteral("v");
        // An empty value can't be told from a missing one by its text, so the contains() check in
        // stringsFormat() is what proves that the key was defined.
        QTest::newRow("empty value") << QStringLiteral("\"k\" = \"\";") << QStringLiteral("k") << QString();
        QTest::newRow("key with spaces") << QStringLiteral("\"Sitting Room\" = \"客厅\";")
                                         << QStringLiteral("Sitting Room") << QStringLiteral("客厅");
    }

    void stringsFormat()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        StringsTable table;
        table.parse(text, QStringLiteral("t.strings"));
        QVERIFY2(table.errors().isEmpty(), qPrintable(table.errors().join(", ")));
        QVERIFY(table.contains(key));
        QCOMPARE(table.value(key), value);
    }

    void badLinesAreReportedAndTheRestStillReads()
    {
        StringsTable table;
        table.parse(
            QStringLiteral(
                "\"a\" = \"1\";\n\"broken\" = \"no end;\n\"b\" = \"2\";\n\"c\" \"3\";\n\"d\" = \"4\";"),
            QStringLiteral("x.strings"));
        QCOMPARE(table.value(QStringLiteral("a")), QStringLiteral("1"));
        QCOMPARE(table.value(QStringLiteral("d")), QStringLiteral("4"));
        QVERIFY(!table.contains(QStringLiteral("c")));
        QVERIFY(!table.errors().isEmpty());
        // Errors begin with the name given to parse() and the line counted from 1, and the
        // earliest one comes first.
        QVERIFY(table.errors().first().startsWith(QStringLiteral("x.strings:2")));
    }

    // The first definition wins: the second file can add "b" but can't replace "a", which is
    // listed as a duplicate instead.
    void filesMergeAndAKeyDefinedTwiceIsReported()
    {
        StringsTable table;
        table.parse(QStringLiteral("\"a\" = \"first\";"), QStringLiteral("one.strings"));
        table.parse(QStringLiteral("\"a\" = \"second\";\n\"b\" = \"x\";"), QStringLiteral("two.strings"));
        QCOMPARE(table.value(QStringLiteral("a")), QStringLiteral("first"));
        QCOMPARE(table.value(QStringLiteral("b")), QStringLiteral("x"));
        QCOMPARE(table.duplicates(), QStringList {QStringLiteral("a")});
    }

    void infoVersion()
    {
        QCOMPARE(Bundle::infoValue(QStringLiteral("CFBundleShortVersionString")).toString(),
            QStringLiteral(PURIFIER_VERSION));
        // An unknown entry must give an invalid value, which callers can tell from an entry that
        // is there but empty.
        QVERIFY(!Bundle::infoValue(QStringLiteral("NoSuchEntry")).isValid());
    }
};

// QTEST_MAIN creates the application object before the slots run. The .moc file is included after
// it because a Q_OBJECT class is declared in this source file itself.
QTEST_MAIN(TestBundle)
#include "tst_bundle.moc"
