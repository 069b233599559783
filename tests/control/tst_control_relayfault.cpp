// The control screen's keys while the relay closes every new link: one that closes it at once, before
// it reads, and one that reads what first comes on the link (its heartbeat), carries it and closes it
// without a word. Neither link lives long enough to be handed the presses that wait, so each press
// reaches the purifier once the relay is back, once and in order.
#include "ControlDisplay.h"
#include "ControlFixture.h"

#include "RelayServer.h"
#include "SimPurifier.h"
#include "platform/TimeSource.h"

#include <QTest>

namespace {

Button *keyNamed(NewMainViewController *s, const QString &name)
{
    const QMap<QString, Button *> keys {{"power", s->cmdPowerBtn()}, {"wind", s->cmdWinSpeedBtn()},
        {"smart", s->cmdSmartBtn()}, {"sleep", s->cmdSleepBtn()}};
    return keys.value(name);
}

void tap(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

QStringList shownAs(const PurifierStatus &p)
{
    return {QStringLiteral("isOpenPower=") + QLatin1String(p.power ? "on" : "off"),
        QStringLiteral("windSpeed=") + QString::number(p.wind)};
}

} // namespace

class TstControlRelayFault : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TimeSource::setScale(0.05); } // the relay is retried every 150 ms
    void keysPressedWhileEveryLinkIsClosed_data();
    void keysPressedWhileEveryLinkIsClosed();
};

void TstControlRelayFault::keysPressedWhileEveryLinkIsClosed_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("powerAfter");
    // Power is a toggle and wind a step: a press applied twice, or lost, ends elsewhere.
    for (const QString fault : {"accept-close", "read-close"}) {
        QTest::addRow("%s: five keys, power last", qPrintable(fault))
            << fault << QStringList {"wind", "wind", "sleep", "wind", "power"}
            << QStringList {"012", "012", "014", "012", "011"} << false;
        QTest::addRow("%s: power off and on again", qPrintable(fault))
            << fault << QStringList {"power", "power", "wind"} << QStringList {"011", "011", "012"} << true;
    }
}

void TstControlRelayFault::keysPressedWhileEveryLinkIsClosed()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, presses);
    QFETCH(QStringList, codes);
    QFETCH(bool, powerAfter);
    ControlFixture f;
    QVERIFY(f.start(true));
    SimPurifier *purifier = f.sim.purifier(ControlFixture::kMachineId);
    NewMainViewController *s = f.open();
    QTRY_COMPARE(displayMismatches(s, shownAs(purifier->status)), QStringList());
    QVERIFY(purifier->status.power);
    QVERIFY(f.flush());
    f.clearSent();

    RelayServer *relay = f.sim.relay();
    QString error;
    QVERIFY2(f.sim.setFaults({{QStringLiteral("relay"), fault}}, &error), qPrintable(error));
    f.sim.dropRelayLinks();
    QTRY_VERIFY(!f.app->isConnected());
    // Each press goes to the relay while links keep coming and going: one closed link at least
    // between two presses, and two more after the last one.
    for (const QString &press : presses) {
        const int closed = relay->closedByFault();
        tap(keyNamed(s, press));
        QTRY_VERIFY_WITH_TIMEOUT(relay->closedByFault() > closed, 10000);
    }
    const int closed = relay->closedByFault();
    QTRY_VERIFY_WITH_TIMEOUT(relay->closedByFault() >= closed + 2, 10000);
    QCOMPARE(f.sentCodes(), QStringList());

    QVERIFY(f.sim.setFaults({{QStringLiteral("relay"), QStringLiteral("none")}}, &error));
    QTRY_COMPARE_WITH_TIMEOUT(f.sentCodes(), codes, 10000);
    // Whatever the link still held has reached the relay by now, and nothing came twice.
    QVERIFY(f.flush());
    QCOMPARE(f.sentCodes(), codes);
    QCOMPARE(purifier->status.power, powerAfter);
    // What the purifier answered on a closed link never came: its next record puts the screen right.
    QVERIFY(f.sim.reportStatus(ControlFixture::kMachineId));
    QTRY_COMPARE(displayMismatches(s, shownAs(purifier->status)), QStringList());
}

QTEST_MAIN(TstControlRelayFault)
#include "tst_control_relayfault.moc"
