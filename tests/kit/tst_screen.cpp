/*
 * Checks what MainScreen derives from the screen mode, scale and model it finds in Settings, and
 * how a Window takes its size from that. The table test sets the four values as overrides, reads
 * the answers back and then builds a window, so the overrides must be in place before the window
 * is made. Overrides are shared by the whole process and are cleared after each run, which the
 * default profile test relies on.
 */
#include "platform/MainScreen.h"
#include "platform/Settings.h"
#include "platform/Window.h"

#include <QTest>

class TestScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and after each row of a data table, so no row
    // sees the values of the one before.
    void cleanup() { Settings::clearOverrides(); }

    void profiles_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("tall");
        QTest::addColumn<bool>("fourInch");
        QTest::addColumn<bool>("smallVariant");
        // The mode divided by the scale: 1080x1920 at 3.0 gives 360x640.
        QTest::addColumn<QSizeF>("points");

        const QString phone = QStringLiteral("iPhone");
        const QString pad = QStringLiteral("iPad");
        // The modes expected to be tall have a height of about 1.78 times the width (1334 / 750);
        // 960 / 640 = 1.5 and 2048 / 1536 = 1.33 are not tall.
        QTest::newRow("750x1334") << 750 << 1334 << 2.0 << phone << true << false << false
                                  << QSizeF(375, 667);
        QTest::newRow("640x1136") << 640 << 1136 << 2.0 << phone << true << true << false << QSizeF(320, 568);
        QTest::newRow("1080x1920") << 1080 << 1920 << 3.0 << phone << true << false << false
                                   << QSizeF(360, 640);
        QTest::newRow("320x480") << 320 << 480 << 1.0 << phone << false << false << true << QSizeF(320, 480);
        QTest::newRow("640x960") << 640 << 960 << 2.0 << phone << false << false << true << QSizeF(320, 480);
        QTest::newRow("1536x2048") << 1536 << 2048 << 2.0 << pad << false << false << true
                                   << QSizeF(768, 1024);
        QTest::newRow("1136x640 is not the 4-inch mode")
            << 1136 << 640 << 2.0 << phone << false << false << false << QSizeF(568, 320);
        // Tall and 4-inch follow from the mode alone, while the model by itself is enough to
        // choose the small files.
        QTest::newRow("iPad with a tall mode takes the small files")
            << 640 << 1136 << 2.0 << pad << true << true << true << QSizeF(320, 568);
        QTest::newRow("model names are compared exactly")
            << 750 << 1334 << 2.0 << QStringLiteral("iPad Simulator") << true << false << false
            << QSizeF(375, 667);
        // A 0 stands for no mode. The bounds then fall back to 320x568 points, yet the screen
        // counts as neither tall nor 4-inch.
        QTest::newRow("no mode, iPhone")
            << 0 << 0 << 2.0 << phone << false << false << false << QSizeF(320, 568);
        QTest::newRow("no mode, iPad") << 0 << 0 << 2.0 << pad << false << false << true << QSizeF(320, 568);
    }

    void profiles()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, scale);
        QFETCH(QString, model);
        QFETCH(bool, tall);
        QFETCH(bool, fourInch);
        QFETCH(bool, smallVariant);
        QFETCH(QSizeF, points);

        // An empty string, not a missing override, stands for no mode: without an override the
        // default of 640x1136 would come back.
        Settings::setOverride(QStringLiteral("screen/width"), width ? QVariant(width) : QVariant(QString()));
        Settings::setOverride(
            QStringLiteral("screen/height"), height ? QVariant(height) : QVariant(QString()));
        Settings::setOverride(QStringLiteral("screen/scale"), scale);
        Settings::setOverride(QStringLiteral("screen/model"), model);

        QCOMPARE(MainScreen::currentMode().has_value(), width > 0);
        QCOMPARE(MainScreen::isTallScreen(), tall);
        QCOMPARE(MainScreen::isFourInchScreen(), fourInch);
        QCOMPARE(MainScreen::usesSmallScreenVariant(), smallVariant);
        QCOMPARE(MainScreen::bounds().size(), points);
        Window window;
        QCOMPARE(QSizeF(window.size()), points);
    }

    // The app sets the window's frame to the screen's origin at launch; on the desktop that must not
    // move it to the display's corner, where a window manager would put its title bar out of reach.
    void windowFrameIsThePhonesScreenNotTheDesktop()
    {
        Window window;
        window.move(130, 140);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Read after the window is exposed, since a window manager may have changed the position
        // asked for.
        const QPoint placed = window.pos();
        const QSize size = window.size();
        window.setFrame(QRectF(QPointF(0, 0), window.frame().size()));
        // Lets a move or resize that setFrame might have set off take effect before the compare.
        QCoreApplication::processEvents();
        QCOMPARE(window.pos(), placed);
        QCOMPARE(window.size(), size);
        QCOMPARE(window.frame(), QRectF(QPointF(0, 0), QSizeF(size)));
        // A view inside it still goes where its frame says.
        View inner(QRectF(10, 20, 30, 40), &window);
        // The view is on the stack with the window as its parent. Being declared later it is
        // destroyed first, before the window would delete its children.
        QCOMPARE(inner.frame(), QRectF(10, 20, 30, 40));
    }

    void defaultProfileIsTheFourInchPhone()
    {
        QCOMPARE(MainScreen::currentMode(), std::optional<QSize>(QSize(640, 1136)));
        QCOMPARE(MainScreen::scale(), 2.0);
        QCOMPARE(MainScreen::model(), QStringLiteral("iPhone"));
        QVERIFY(MainScreen::systemVersion().toDouble() >= 7.0);
    }
};

QTEST_MAIN(TestScreen)
#include "tst_screen.moc"
