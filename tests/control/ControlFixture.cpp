/*
 * Runs the app against a simulated cloud and relay inside the test process, and gives tests a
 * control screen to drive. The constructor redirects process-wide settings, start() brings up sim,
 * app link and window in that order, and open() needs a successful start() before it. Lines the
 * relay receives collect in m_lines, which sentCodes() filters and flush() searches for its fence.
 * The destructor takes down window and app, then undoes the overrides.
 */
#include "ControlFixture.h"

#include "SimPacket.h"
#include "SimPurifier.h"
#include "core/model/Machine.h"
#include "core/protocol/CommandService.h"
#include "platform/AppDataLocation.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/TimeSource.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include <QStandardPaths>
#include <QTest>

// Must stay 16 characters long, since sentCodes() compares it with a 16-character slice of the
// line.
const QString ControlFixture::kMachineId = QStringLiteral("ZVAB12345678PASS");
const QString ControlFixture::kPlace = QStringLiteral("广州市");

ControlFixture::ControlFixture()
{
    // The suites look at what the screen does, not at the log; PURIFIER_TEST_LOG=1 shows it.
    if (qEnvironmentVariableIsEmpty("PURIFIER_TEST_LOG"))
        Log::setSink([](const QString &) {});
    QStandardPaths::setTestModeEnabled(true);
    UserDefaults::setFilePath(dir.filePath(QStringLiteral("defaults.ini")));
    AppDataLocation::setPath(dir.path());
    // Pins the network state, so a test does not depend on the connection of the host it runs on.
    Reachability::setStatusOverride(Reachability::ReachableViaWiFi);
}

ControlFixture::~ControlFixture()
{
    // Window and app go first, while the overrides still hold, so their teardown does not run
    // against the real settings and paths.
    window.reset();
    app.reset();
    Settings::clearOverrides();
    Reachability::setStatusOverride(std::nullopt);
    UserDefaults::setFilePath(QString());
    AppDataLocation::setPath(QString());
    // The fixture does not set the scale itself; this keeps a test's change from leaking into the
    // next one.
    TimeSource::setScale(1.0);
    Log::setSink({});
}

bool ControlFixture::start(bool purifierAnswers)
{
    if (!sim.start())
        return false;
    sim.addPurifier(kMachineId, kPlace);
    appId = sim.registerPhone(QStringLiteral("control-phone"));
    sim.bindToApp(kMachineId, appId);
    sim.setRelayWithholdReplies(!purifierAnswers);
    // Connected before the app exists, so its first lines are recorded too.
    QObject::connect(&sim, &SimServer::relayReceived, &sim, [this](const QString &line) { m_lines << line; });

    // The ports are read after sim.start(), and the overrides are in place before the app is
    // created and connects.
    Settings::setOverride(QStringLiteral("cloud/server"), QStringLiteral("127.0.0.1"));
    Settings::setOverride(QStringLiteral("cloud/httpPort"), sim.httpPort());
    Settings::setOverride(QStringLiteral("cloud/relayPort"), sim.relayPort());
    Settings::setOverride(QStringLiteral("geocoder/host"), sim.httpHost());
    Settings::setOverride(QStringLiteral("wifi/ssid"), QStringLiteral("HomeNet"));
    Settings::setOverride(QStringLiteral("wifi/bssid"), QStringLiteral("aa:bb:cc:00:11:22"));

    app = std::make_unique<AppDelegate>();
    app->didFinishLaunching();
    app->setAppId(appId);
    app->setCanConnectSocket(true);
    app->connectSocket();
    if (!QTest::qWaitFor([this] { return app->isConnected(); }, 5000))
        return false;

    // isConnected() is the app's own view of the link; the fence shows that a command really
    // arrives at the relay.
    if (!flush())
        return false;

    window = std::make_unique<Window>();
    list = new ListStandIn();
    nav = new NavigationController(list);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    return QTest::qWaitForWindowExposed(window.get());
}

NewMainViewController *ControlFixture::open(const QString &interfaceFile)
{
    // A second call makes `screen` point to the new screen, and deliver() follows it.
    screen = new NewMainViewController(interfaceFile);
    screen->setMachineId(kMachineId);
    screen->setMachine(Machine::machineWithDictionay(sim.purifier(kMachineId)->cloudRecord()));
    screen->setResultDelegate(nullptr);
    nav->pushViewController(screen, false);
    return screen;
}

QStringList ControlFixture::sentCodes() const
{
    QStringList codes;
    for (const QString &line : m_lines) {
        // Position 12 holds the family, 13 to 15 the code and 16 to 31 the purifier id, so "A001"
        // at 12 yields "001". mid() returns less on a short line, which then fails to match.
        // Fences drop out by their id.
        if (line.mid(12, 1) == QLatin1String("A") && line.mid(16, 16) == kMachineId)
            codes << line.mid(13, 3);
    }
    return codes;
}

bool ControlFixture::flush()
{
    // A command for a purifier nobody has: the relay ignores it, and the link keeps the order.
    const QString fenceId = QStringLiteral("FENCE%1").arg(++m_flushes, 11, 10, QLatin1Char('0'));
    app->sendString(CommandService::test_buildCmdData(appId, fenceId, QStringLiteral("001")));
    return QTest::qWaitFor(
        [this, fenceId] {
            return std::any_of(m_lines.cbegin(), m_lines.cend(),
                [&fenceId](const QString &line) { return line.mid(16, 16) == fenceId; });
        },
        5000);
}

QString ControlFixture::record(const PurifierStatus &status, const QMap<int, QString> &fields) const
{
    QString packet = SimPacket::purifierAnswer(QStringLiteral("101"), kMachineId, appId, status.payload());
    // Each value overwrites as many characters as it has, so later positions stay put: {40, "07"}
    // replaces characters 40 and 41.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        packet.replace(it.key(), it.value().size(), it.value());
    return packet;
}

void ControlFixture::deliver(const QString &packet)
{
    // The pointer is null before open() and once the screen is destroyed; the packet is then
    // dropped.
    if (screen)
        screen->onResult(VALUE_MSG_RECEIVER, {{QStringLiteral("data"), packet}});
}
