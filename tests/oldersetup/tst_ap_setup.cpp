// The access-point set-up: the network page's submit rules, its exchange with the purifier's access
// point, every way out of its waits, the pages' own local save, and the whole road against the
// simulated purifier: tutorial, link, account, "P101", "P003", "P106", bound, opened from the list.
#include "ApFixture.h"
#include "ShownOverlays.h"

#include "SimCloud.h"
#include "SimPurifier.h"
#include "control/NewMainViewController.h"
#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/store/CHKeychain.h"
#include "launch/MachineListViewController.h"
#include "platform/Button.h"
#include "platform/DiskWriter.h"
#include "platform/InterfaceFile.h"
#include "platform/ProgressHud.h"
#include "platform/PropertyList.h"
#include "platform/TextField.h"
#include "setup/CreateMachineViewController.h"
#include "setup/MachineConfigViewController.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QUdpSocket>

namespace {

QString p101(const QString &id)
{
    return SimAccessPoint::answerPacket(QStringLiteral("101"), id);
}

const QString kBindingOverlay = QStringLiteral("progress:正在绑定空气净化器,该操作需要一定的时间,请稍候..");
const QString kNotBoundToast = QStringLiteral("toast:净化器已添加到列表,暂未绑定成功");

} // namespace

class TstApSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The network's password goes to the app's own keychain item; the next suite on this secret
    // service must not find it.
    void cleanup() { CHKeychain::remove(QStringLiteral("password")); }
    void submit_data();
    void submit();
    void answeredOnce();
    void waitEnds_data();
    void waitEnds();
    void notBoundInTime_data();
    void notBoundInTime();
    void joinNamesThePurifier();
    void storedNetworkFillsTheForm();
    void ownLocalSave_data();
    void ownLocalSave();
    void firstPageCannotReachTheDevice();
    void endToEnd();

private:
    // The network page over a first page, its link to the access point up.
    MachineConfigViewController *openConfigPage(ApFixture &f)
    {
        f.push(new CreateMachineViewController);
        auto *page = new MachineConfigViewController;
        f.push(page);
        f.app->connectMachineSocket();
        if (!QTest::qWaitFor([&f] { return f.app->isMachineConnected(); }, 5000))
            return nullptr;
        return page;
    }

    // The network page's account sent and confirmed: the purifier has left for the home network.
    MachineConfigViewController *submitAndConfirm(ApFixture &f)
    {
        QSignalSpy joined(f.ap.data(), &SimAccessPoint::joined);
        MachineConfigViewController *page = openConfigPage(f);
        if (!page)
            return nullptr;
        page->fieldUsername()->setText(QStringLiteral("HomeNet"));
        page->fieldPassword()->setText(QStringLiteral("secret123"));
        ApFixture::tap(page->commitButton());
        return QTest::qWaitFor([&joined] { return !joined.isEmpty(); }, 10000) ? page : nullptr;
    }

    static void announce(ApFixture &f, const QString &machineId)
    {
        QUdpSocket purifier;
        QVERIFY(purifier.bind(QHostAddress::LocalHost, 0));
        const QByteArray packet = SimAccessPoint::answerPacket(QStringLiteral("106"), machineId).toLatin1();
        QCOMPARE(purifier.writeDatagram(packet, QHostAddress::LocalHost, f.udpPort), qint64(packet.size()));
    }
};

void TstApSetup::submit_data()
{
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("linkUp");
    QTest::addColumn<QString>("overlay");
    QTest::addColumn<QString>("lengths"); // of the account packet the purifier received; "" none

    const QString noSend = QStringLiteral("toast:The network name or password cannot be sent to the device.");
    QTest::newRow("empty name") << QString() << QStringLiteral("secret123") << true
                                << QStringLiteral("toast:SSID can't be empty") << QString();
    QTest::newRow("short name") << QStringLiteral("Home") << QStringLiteral("secret123") << true
                                << QStringLiteral("progress:Submit network configuration to device…")
                                << QStringLiteral("0409");
    QTest::newRow("open network") << QStringLiteral("Cafe Net 1") << QString() << true
                                  << QStringLiteral("progress:Submit network configuration to device…")
                                  << QStringLiteral("1000");
    QTest::newRow("name of 99") << QString(99, u'N') << QStringLiteral("pw") << true
                                << QStringLiteral("progress:Submit network configuration to device…")
                                << QStringLiteral("9902");
    QTest::newRow("name of 100") << QString(100, u'N') << QStringLiteral("pw") << true << noSend << QString();
    QTest::newRow("password of 100") << QStringLiteral("Home") << QString(100, u'p') << true << noSend
                                     << QString();
    QTest::newRow("name outside Latin-1")
        << QStringLiteral("我家的网络") << QStringLiteral("secret123") << true << noSend << QString();
    QTest::newRow("link down")
        << QStringLiteral("Home") << QStringLiteral("secret123") << false
        << QStringLiteral("toast:Device not connected. Please go back and connect to the device again.")
        << QString();
}

void TstApSetup::submit()
{
    QFETCH(QString, ssid);
    QFETCH(QString, password);
    QFETCH(bool, linkUp);
    QFETCH(QString, overlay);
    QFETCH(QString, lengths);

    ApFixture f;
    QVERIFY(f.start());
    f.ap->setSilent(true);
    QSignalSpy accounts(f.ap.data(), &SimAccessPoint::accountReceived);
    QStringList lines;
    connect(f.ap.data(), &SimAccessPoint::lineReceived, this, [&lines](const QString &l) { lines << l; });
    MachineConfigViewController *page = nullptr;
    if (linkUp) {
        page = openConfigPage(f);
        QVERIFY(page);
    } else {
        page = new MachineConfigViewController;
        f.push(page);
    }
    page->fieldUsername()->setText(ssid);
    page->fieldPassword()->setText(password);
    ApFixture::tap(page->commitButton());
    QTRY_COMPARE(ApFixture::overlays(page), QStringList {overlay});

    if (lengths.isEmpty()) {
        QTest::qWait(TimeSource::ms(300));
        QCOMPARE(accounts.size(), 0);
    } else {
        QTRY_COMPARE(accounts.size(), 1);
        QCOMPARE(f.ap->receivedSsid(), ssid);
        QCOMPARE(f.ap->receivedPassword(), password);
        QCOMPARE(lines.last().mid(64, 4), lengths);
        // The network's name in the user defaults, its password only in the keychain.
        QCOMPARE(AppTools::getWifi(), std::optional<QStringList>(QStringList {ssid, password}));
        UserDefaults::synchronize();
        DiskWriter::drain();
        QFile defaults(f.dir.filePath(QStringLiteral("defaults.ini")));
        QVERIFY(defaults.open(QIODevice::ReadOnly));
        if (!password.isEmpty())
            QVERIFY(!defaults.readAll().contains(password.toUtf8()));
    }
    if (!password.isEmpty()) {
        for (const QString &line : f.lines())
            QVERIFY2(!line.contains(password), qPrintable(line));
    }
}

void TstApSetup::answeredOnce()
{
    // A purifier that repeats its answer is confirmed once.
    ApFixture f;
    QVERIFY(f.start());
    f.ap->setSilent(true);
    QStringList confirms;
    connect(f.ap.data(), &SimAccessPoint::lineReceived, this, [&confirms](const QString &l) {
        if (l.mid(12, 4) == QStringLiteral("P003"))
            confirms << l;
    });
    MachineConfigViewController *page = openConfigPage(f);
    QVERIFY(page);
    QSignalSpy accounts(f.ap.data(), &SimAccessPoint::accountReceived);
    page->fieldUsername()->setText(QStringLiteral("Home"));
    page->fieldPassword()->setText(QStringLiteral("secret123"));
    ApFixture::tap(page->commitButton());
    QTRY_COMPARE(accounts.size(), 1);
    QCOMPARE(page->sendWifiFinished(), false);

    // Answers without a purifier id, however many, are refused at the log's refusal rate and leave
    // the page waiting for a real one.
    const qsizetype linesBefore = f.lines().size();
    for (int i = 0; i < 2000; ++i)
        page->onMachineResult(1, {{QStringLiteral("data"), p101(QString(16, u' '))}});
    QVERIFY2(
        f.lines().size() - linesBefore < 50, qPrintable(QString::number(f.lines().size() - linesBefore)));
    QCOMPARE(confirms.size(), 0);

    page->onMachineResult(1, {{QStringLiteral("data"), p101(ApFixture::kMachineId)}});
    page->onMachineResult(1, {{QStringLiteral("data"), p101(QStringLiteral("ZVAP00000002OTHR"))}});
    QTRY_COMPARE(confirms.size(), 1);
    QTest::qWait(TimeSource::ms(200));
    QCOMPARE(confirms.size(), 1);
    QCOMPARE(page->machineId(), ApFixture::kMachineId);
    QVERIFY(page->sendWifiFinished());
    // Stored at once, with exactly the id the purifier gave.
    const MachineListPtr stored = AppTools::getMachineToLocal();
    QCOMPARE(stored->size(), 1);
    QCOMPARE(stored->first()->machineUUID(), std::optional<QString>(ApFixture::kMachineId));
    QCOMPARE(AppTools::getOperationMachine()->machineUUID(), std::optional<QString>(ApFixture::kMachineId));

    // Submitting again after the confirmation does nothing.
    accounts.clear();
    ApFixture::tap(page->commitButton());
    QTest::qWait(TimeSource::ms(200));
    QCOMPARE(accounts.size(), 0);
}

void TstApSetup::waitEnds_data()
{
    QTest::addColumn<int>("linkCode"); // 0: the deadline passes
    QTest::addColumn<QString>("toast");
    QTest::newRow("link fails") << 3
                                << QStringLiteral("Connection to the device was lost. Please try again.");
    QTest::newRow("link closes") << 4
                                 << QStringLiteral("Connection to the device was lost. Please try again.");
    QTest::newRow("no answer in time") << 0 << QStringLiteral("The device did not answer. Please try again.");
}

void TstApSetup::waitEnds()
{
    QFETCH(int, linkCode);
    QFETCH(QString, toast);
    ApFixture f;
    ShownOverlays shown;
    QVERIFY(f.start());
    f.ap->setSilent(true);
    QSignalSpy accounts(f.ap.data(), &SimAccessPoint::accountReceived);
    MachineConfigViewController *page = openConfigPage(f);
    QVERIFY(page);
    page->fieldUsername()->setText(QStringLiteral("Home"));
    page->fieldPassword()->setText(QStringLiteral("secret123"));
    ApFixture::tap(page->commitButton());
    QTRY_COMPARE(accounts.size(), 1);
    QVERIFY(ApFixture::overlays(page).contains(
        QStringLiteral("progress:Submit network configuration to device…")));

    if (linkCode)
        page->onMachineResult(linkCode, {});
    QTRY_VERIFY_WITH_TIMEOUT(shown.over(page->view()).contains(QStringLiteral("toast:") + toast),
        TimeSource::ms(int(MachineConfigViewController::kAnswerSeconds * 1000)) + 3000);
    QCOMPARE(shown.over(page->view()).filter(QStringLiteral("toast:")),
        QStringList {QStringLiteral("toast:") + toast});
    // The page takes a new submit.
    QTRY_COMPARE(ApFixture::overlays(page), QStringList());
    ApFixture::tap(page->commitButton());
    QTRY_COMPARE(accounts.size(), 2);
}

void TstApSetup::notBoundInTime_data()
{
    QTest::addColumn<bool>("announces");
    // No "P106" comes; or it comes and the cloud keeps refusing the bind.
    QTest::newRow("no announcement") << false;
    QTest::newRow("the cloud refuses") << true;
}

void TstApSetup::notBoundInTime()
{
    QFETCH(bool, announces);
    ApFixture f;
    ShownOverlays shown;
    QVERIFY(f.start());
    int binds = 0;
    connect(&f.sim, &SimServer::httpReceived, this, [&binds](const QString &target) {
        if (target.startsWith(QLatin1String("/zever/user/addApparatus.do")))
            ++binds;
    });
    f.ap->setAnnouncements(announces ? 1 : 0, 200);
    if (announces)
        f.sim.failNextBinds(1000);
    MachineConfigViewController *page = submitAndConfirm(f);
    QVERIFY(page);

    // While it waits, the page says that the purifier is being bound.
    QTRY_COMPARE(ApFixture::overlays(page), QStringList {kBindingOverlay});
    if (announces) {
        QTRY_VERIFY(f.logged(QStringLiteral("OnError")));
        QTRY_COMPARE(ApFixture::overlays(page), QStringList {kBindingOverlay});
    }

    // The wait ends: stored in the list, not bound, and the list that covers the page says so, once.
    const int joinMs = TimeSource::ms(int(MachineConfigViewController::kJoinSeconds * 1000));
    QTRY_VERIFY_WITH_TIMEOUT(f.nav->presentedViewController(), joinMs + 5000);
    ViewController *home = f.nav->presentedViewController();
    QCOMPARE(ApFixture::overlays(page), QStringList());
    QCOMPARE(AppTools::getMachineToLocal()->size(), 1);
    QCOMPARE(
        AppTools::getMachineToLocal()->first()->machineUUID(), std::optional<QString>(ApFixture::kMachineId));
    QVERIFY(!f.sim.cloud()->isBound(ApFixture::kMachineId, f.appId));
    QCOMPARE(binds > 0, announces);
    // Gone home, the page binds no more: a retry that was due does not start again. Counted as the
    // app starts its requests: one started before, on a loaded machine, may reach the cloud after.
    const auto bindsStarted = [&f] {
        return f.lines().filter(QStringLiteral("Http请求")).filter(QStringLiteral("addApparatus.do")).size();
    };
    const qsizetype startedAtHome = bindsStarted();
    QCOMPARE(startedAtHome > 0, announces);
    QTest::qWait(joinMs);
    QCOMPARE(bindsStarted(), startedAtHome);
    QCOMPARE(ApFixture::overlays(page), QStringList());
    QCOMPARE(shown.over(home->view()).filter(kNotBoundToast).size(), 1);
    QCOMPARE(shown.over(page->view()).filter(kNotBoundToast).size(), 0);
}

void TstApSetup::joinNamesThePurifier()
{
    // Only the purifier the page configured is bound when it announces itself on the home network.
    ApFixture f;
    QVERIFY(f.start());
    f.ap->setAnnouncements(0, 200);
    const QString other = QStringLiteral("ZVAP00000002OTHR");
    QVERIFY(f.sim.addPurifier(other));
    QStringList binds;
    connect(&f.sim, &SimServer::httpReceived, this, [&binds](const QString &target) {
        if (target.contains(QStringLiteral("addApparatus")))
            binds << target;
    });
    MachineConfigViewController *page = submitAndConfirm(f);
    QVERIFY(page);
    QTRY_COMPARE(ApFixture::overlays(page), QStringList {kBindingOverlay});

    announce(f, other);
    QTRY_VERIFY(f.logged(QStringLiteral("udp datagram ignored")));
    QTest::qWait(200);
    QCOMPARE(binds, QStringList());
    QCOMPARE(ApFixture::overlays(page), QStringList {kBindingOverlay});
    QVERIFY(!f.nav->presentedViewController());

    announce(f, ApFixture::kMachineId);
    QTRY_VERIFY_WITH_TIMEOUT(f.sim.cloud()->isBound(ApFixture::kMachineId, f.appId), 10000);
    QCOMPARE(binds.size(), 1);
    QVERIFY(binds.first().contains(ApFixture::kMachineId));
    QVERIFY(!f.sim.cloud()->isBound(other, f.appId));
    QTRY_VERIFY(f.nav->presentedViewController());
    QCOMPARE(ApFixture::overlays(f.nav->presentedViewController()), QStringList());
}

void TstApSetup::storedNetworkFillsTheForm()
{
    ApFixture f;
    QVERIFY(f.start());
    auto *empty = new MachineConfigViewController;
    f.push(empty);
    QCOMPARE(empty->fieldUsername()->text(), QString());
    QCOMPARE(empty->fieldPassword()->text(), QString());

    AppTools::saveWifi(QStringLiteral("Home"), QStringLiteral("secret123"));
    auto *filled = new MachineConfigViewController;
    f.push(filled);
    QCOMPARE(filled->fieldUsername()->text(), QStringLiteral("Home"));
    QCOMPARE(filled->fieldPassword()->text(), QStringLiteral("secret123"));
}

void TstApSetup::ownLocalSave_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QStringList>("after");
    const QString id = ApFixture::kMachineId;
    const QString otherPass = id.left(12) + QStringLiteral("ZZZZ");
    QTest::newRow("empty list") << QStringList() << id << QStringList {id};
    QTest::newRow("same id") << QStringList {id} << id << QStringList {id};
    QTest::newRow("same purifier, other pass")
        << QStringList {otherPass} << id << QStringList {otherPass, id};
}

void TstApSetup::ownLocalSave()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, added);
    QFETCH(QStringList, after);
    ApFixture f;
    QVariantList entries;
    for (const QString &id : stored)
        entries << QVariantMap {
            {QStringLiteral("machine_id"), id}, {QStringLiteral("machine_name"), QStringLiteral("kept")}};
    QVERIFY(PropertyList::write(AppTools::machinesFilePath(), entries));

    CreateMachineViewController::addMachineToLocal(added);
    DiskWriter::drain();

    QStringList ids;
    const auto read = PropertyList::read(AppTools::machinesFilePath());
    QVERIFY(read);
    for (const QVariant &entry : read->toList())
        ids << entry.toMap().value(QStringLiteral("machine_id")).toString();
    QCOMPARE(ids, after);
    // What was there keeps its fields.
    if (!stored.isEmpty())
        QCOMPARE(read->toList().first().toMap().value(QStringLiteral("machine_name")).toString(),
            QStringLiteral("kept"));
}

void TstApSetup::firstPageCannotReachTheDevice()
{
    ApFixture f;
    ShownOverlays shown;
    QVERIFY(f.start());
    // Nothing listens there.
    Settings::setOverride(QStringLiteral("accessPoint/host"), FreeLoopback::address());
    auto *first = new CreateMachineViewController;
    f.push(first);
    first->onNextButtonClick();
    QVERIFY(ApFixture::overlays(first).contains(QStringLiteral("progress:Connecting Ventara Device…")));
    const QString failed = QStringLiteral("toast:Failed to connect device. Please follow the tutorial in "
                                          "this page to set network and connection, then try again.");
    QTRY_VERIFY_WITH_TIMEOUT(shown.over(first->view()).contains(failed), 10000);
    QTRY_COMPARE(ApFixture::overlays(first), QStringList());
    QCOMPARE(f.nav->topViewController(), static_cast<ViewController *>(first));
}

void TstApSetup::endToEnd()
{
    ApFixture f;
    QVERIFY(f.start());
    // A purifier bound before, whose name the user cleared: the list's merge meets it beside the
    // new one and leaves its name as the user gave it.
    const QString cleared = QStringLiteral("ZVCL00000002PASC");
    f.sim.addPurifier(cleared, QStringLiteral("广州"));
    QVERIFY(f.sim.bindToApp(cleared, f.appId));
    auto kept = std::make_shared<Machine>();
    kept->setMachineUUID(cleared);
    kept->setName(QStringLiteral(""));
    kept->setIcon(QStringLiteral("device_list_purifier_icon_3"));
    AppTools::updateMachines(std::make_shared<MachineList>(MachineList {kept}));
    QStringList lines;
    connect(f.ap.data(), &SimAccessPoint::lineReceived, this,
        [&lines](const QString &l) { lines << l.mid(12, 4); });

    auto *first = new CreateMachineViewController;
    f.push(first);
    ApFixture::tap(outlet<Button>(first->view(), "nextButton"));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MachineConfigViewController *>(f.nav->topViewController()), 5000);
    auto *page = qobject_cast<MachineConfigViewController *>(f.nav->topViewController());
    f.nav->finishTransition();
    page->fieldUsername()->setText(QStringLiteral("HomeNet"));
    page->fieldPassword()->setText(QStringLiteral("secret123"));

    ApFixture::tap(page->commitButton());

    // Account, answer, confirmation; the purifier leaves its access point and joins the home network.
    QTRY_COMPARE_WITH_TIMEOUT(lines, (QStringList {QStringLiteral("P001"), QStringLiteral("P003")}), 5000);
    // The confirmation's write is reported finished with its tag.
    QTRY_VERIFY(f.logged(QStringLiteral("onMachineResult = {\"data\":15}")));
    QCOMPARE(f.ap->receivedSsid(), QStringLiteral("HomeNet"));
    QTRY_VERIFY(f.sim.purifier(ApFixture::kMachineId)->isOnline());

    // Its "P106" ends the page: bound on the cloud, the list opens it once the relay says it is online.
    QTRY_VERIFY_WITH_TIMEOUT(f.sim.cloud()->isBound(ApFixture::kMachineId, f.appId), 10000);
    QVERIFY(ApFixture::kMachineId.startsWith(f.app->bindmachineId().left(12)));
    QTRY_VERIFY(f.nav->presentedViewController());
    auto *home = qobject_cast<NavigationController *>(f.nav->presentedViewController());
    QVERIFY(home);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<NewMainViewController *>(home->topViewController()), 10000);

    // The page stored the id alone; bound, the purifier is named as any new one is, in the store and
    // on its row, and the cleared name stays empty.
    const auto describe = [](const MachineList &machines) {
        QStringList out;
        for (const MachinePtr &m : machines)
            out << m->machineUUID().value_or(QString()) + QLatin1Char('|')
                    + m->name().value_or(QStringLiteral("-")) + QLatin1Char('|')
                    + m->icon().value_or(QStringLiteral("-"));
        out.sort();
        return out;
    };
    const QStringList expected {
        ApFixture::kMachineId + QStringLiteral("|沁澜宝-1|device_list_purifier_icon_1"),
        cleared + QStringLiteral("||device_list_purifier_icon_3")};
    QCOMPARE(describe(*AppTools::getMachineToLocal()), expected);
    auto *list = qobject_cast<MachineListViewController *>(home->viewControllers().first());
    QVERIFY(list);
    QCOMPARE(describe(*list->machines()), expected);
}

QTEST_MAIN(TstApSetup)
#include "tst_ap_setup.moc"
