#include "LaunchFixture.h"

#include "core/store/CHKeychain.h"
#include "launch/AppIdKeychainItem.h"
#include "launch/MachineListViewController.h"
#include "launch/MainLoadingViewController.h"
#include "platform/FirstFrame.h"
#include "platform/ImageView.h"
#include "platform/Log.h"
#include "platform/MainScreen.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "platform/TimeSource.h"

#include <QtTest>

namespace {

const QString oldId = QStringLiteral("00000000000000000000000000000001");
const QString newId = QStringLiteral("ABCDEF0123456789ABCDEF0123456789");

enum class Entry { Absent, Empty, Id };
enum class Registration { Record, NoRecord, Error, EmptyUuid, ShortUuid };

QByteArray registrationReply(Registration outcome)
{
    switch (outcome) {
    case Registration::Record:
        return R"({"c":0,"m":"ok","d":{"user":{"uuid":")" + newId.toLatin1()
            + R"(","uc":"phone","o":true}}})";
    case Registration::NoRecord:
        return R"({"c":0,"m":"ok","d":{}})";
    case Registration::Error:
        return R"({"c":5,"m":"注册失败"})";
    case Registration::EmptyUuid:
        return R"({"c":0,"m":"ok","d":{"user":{"uuid":"","uc":"phone"}}})";
    case Registration::ShortUuid:
        return R"({"c":0,"m":"ok","d":{"user":{"uuid":"ABCDEF","uc":"phone"}}})";
    }
    return {};
}

// What a probe reads from the app at the window's first paint, before the window draws it.
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *window, std::function<QString()> probe)
        : m_probe(std::move(probe))
    {
        window->installEventFilter(this);
    }
    std::optional<QString> seen;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen)
            seen = m_probe();
        return false;
    }

private:
    std::function<QString()> m_probe;
};

// The session bus out of reach for a while: the keychain then has no secret service.
struct WithoutSessionBus
{
    WithoutSessionBus() { qunsetenv("DBUS_SESSION_BUS_ADDRESS"); }
    ~WithoutSessionBus() { qputenv("DBUS_SESSION_BUS_ADDRESS", bus); }
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
};

// The app's warnings while it lives, passed on to the handler before it.
class WarningCapture
{
public:
    explicit WarningCapture(QStringList *into)
    {
        s_into = into;
        s_previous = qInstallMessageHandler(&WarningCapture::handle);
    }
    ~WarningCapture()
    {
        qInstallMessageHandler(s_previous);
        s_into = nullptr;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg && s_into && QByteArray(context.category).startsWith("purifier."))
            s_into->append(text);
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline QStringList *s_into = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Registration)

// The launch: app id from the keychain or from registering the phone, then the configuration and the
// newest version, then the device list fades in. Needs a Secret Service (run under scripts/test).
class TestLaunchScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(CHKeychain::save(QStringLiteral("launch-probe"), QStringLiteral("x")),
            "no Secret Service: run this suite under scripts/test or scripts/with-keyring");
        CHKeychain::remove(QStringLiteral("launch-probe"));
    }

    void launch_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QString>("defaultsId");
        QTest::addColumn<Registration>("outcome");
        QTest::addColumn<bool>("registers");
        QTest::addColumn<QString>("appId");
        QTest::addColumn<bool>("configuration");
        QTest::addColumn<bool>("jumps");
        QTest::addColumn<bool>("toast");

        const QList<std::pair<Registration, const char *>> outcomes {{Registration::Record, "record"},
            {Registration::NoRecord, "no record"}, {Registration::Error, "error"},
            {Registration::EmptyUuid, "empty uuid"}, {Registration::ShortUuid, "short uuid"}};
        for (const auto &[outcome, name] : outcomes) {
            const bool ok = outcome == Registration::Record;
            const bool toast = outcome == Registration::Error || outcome == Registration::EmptyUuid
                || outcome == Registration::ShortUuid;
            for (const auto &[entry, entryName] : QList<std::pair<Entry, const char *>> {
                     {Entry::Absent, "no item"}, {Entry::Empty, "empty entry"}}) {
                QTest::addRow("%s, %s", entryName, name) << entry << QString() << outcome << true
                                                         << (ok ? newId : QString()) << false << ok << toast;
            }
            // The keychain decides: an app id left in the user defaults does not spare the registration.
            QTest::addRow("only in user defaults, %s", name)
                << Entry::Absent << oldId << outcome << true << (ok ? newId : QString()) << false << ok
                << toast;
            // With an id in the keychain the cloud's registration answer is never asked for.
            QTest::addRow("an id, %s", name)
                << Entry::Id << QString() << outcome << false << oldId << true << true << false;
        }
    }

    void launch()
    {
        QFETCH(Entry, entry);
        QFETCH(QString, defaultsId);
        QFETCH(Registration, outcome);
        QFETCH(bool, registers);
        QFETCH(QString, appId);
        QFETCH(bool, configuration);
        QFETCH(bool, jumps);
        QFETCH(bool, toast);

        LaunchFixture f;
        switch (entry) {
        case Entry::Absent:
            CHKeychain::remove(AppIdKeychainItem::itemKey());
            break;
        case Entry::Empty:
            QVERIFY(CHKeychain::save(AppIdKeychainItem::itemKey(), AppIdKeychainItem::item(QString())));
            break;
        case Entry::Id:
            QVERIFY(CHKeychain::save(AppIdKeychainItem::itemKey(), AppIdKeychainItem::item(oldId)));
            break;
        }
        if (!defaultsId.isEmpty()) {
            UserDefaults::setValue(QStringLiteral("app_id"), defaultsId);
            f.app->setAppId(defaultsId); // what the app shell loads at launch
        }
        f.cloud.setResponder([outcome](const LoopbackHttpServer::Request &request) {
            LoopbackHttpServer::Response response;
            if (request.target.startsWith("/zever/user/reg.do"))
                response.body = registrationReply(outcome);
            else if (request.target.startsWith("/zever/version/getIni.do"))
                response.body = R"({"c":0,"d":{"ini":{"version_invisible":"false","aqi_source":"x"}}})";
            else if (request.target.startsWith("/zever/version/now.do"))
                response.body = R"({"c":0,"d":{"now":{"t":"ios","v":"1.0.0","m":""}}})";
            else
                response.body = R"({"c":0,"d":{"list":[]}})";
            return response;
        });

        auto *launch = new MainLoadingViewController();
        f.window->setRootViewController(launch);
        f.window->show();

        const QByteArray firstRequest = registers ? "/zever/user/reg.do" : "/zever/version/now.do";
        QTRY_VERIFY_WITH_TIMEOUT(f.asked(firstRequest) > 0, 5000);
        const auto toastShown
            = [&f] { return f.app->HUD() && f.app->HUD()->labelText() == QStringLiteral("应用Id注册失败"); };
        if (jumps)
            QTRY_VERIFY_WITH_TIMEOUT(launch->presentedViewController() != nullptr, 5000);
        else if (toast) {
            QTRY_VERIFY_WITH_TIMEOUT(toastShown(), 5000); // a loaded machine may take its time
            // Read whole on the launch screen, the word "failed" included.
            QCOMPARE(f.app->HUD()->labelLines().join(QString()), QStringLiteral("应用Id注册失败"));
        } else
            QTest::qWait(300);

        QCOMPARE(f.asked("/zever/user/reg.do") > 0, registers);
        QCOMPARE(f.asked("/zever/version/getIni.do") > 0, configuration);
        QCOMPARE(f.app->appId(), appId.isEmpty() && !defaultsId.isEmpty() ? defaultsId : appId);
        if (registers && !appId.isEmpty()) {
            QCOMPARE(AppIdKeychainItem::appId(CHKeychain::load(AppIdKeychainItem::itemKey())), appId);
            QCOMPARE(UserDefaults::value(QStringLiteral("app_id")).toString(), appId);
        } else if (registers) {
            // Nothing usable came back: nothing was stored.
            QCOMPARE(AppIdKeychainItem::appId(CHKeychain::load(AppIdKeychainItem::itemKey())), QString());
        }

        auto *navigation = qobject_cast<NavigationController *>(launch->presentedViewController());
        QCOMPARE(navigation != nullptr, jumps);
        if (navigation) {
            QCOMPARE(navigation->viewControllers().size(), 1);
            QVERIFY(qobject_cast<MachineListViewController *>(navigation->viewControllers().first()));
        }
        QCOMPARE(toastShown(), toast);
    }

    // On a 4-inch screen the launch picture covers the whole screen; elsewhere it keeps the layout of
    // its interface file.
    void launchPicture_data()
    {
        QTest::addColumn<QSize>("mode");
        QTest::addColumn<QRectF>("frame");
        const QRectF fileLayout(0, -44, 320, 568);
        QTest::newRow("4-inch") << QSize(640, 1136) << QRectF(0, 0, 320, 568);
        QTest::newRow("3.5-inch") << QSize(640, 960) << fileLayout;
        QTest::newRow("4.7-inch") << QSize(750, 1334) << fileLayout;
        QTest::newRow("no mode reported") << QSize() << fileLayout;
    }
    void launchPicture()
    {
        QFETCH(QSize, mode);
        QFETCH(QRectF, frame);
        Settings::setOverride(QStringLiteral("screen/width"), mode.isValid() ? mode.width() : 0);
        Settings::setOverride(QStringLiteral("screen/height"), mode.isValid() ? mode.height() : 0);
        LaunchFixture f;
        QVERIFY(CHKeychain::save(AppIdKeychainItem::itemKey(), AppIdKeychainItem::item(oldId)));
        f.cloud.setResponder([](const LoopbackHttpServer::Request &) {
            LoopbackHttpServer::Response response;
            response.silent = true; // the launch stays on its picture
            return response;
        });
        auto *launch = new MainLoadingViewController();
        f.window->setRootViewController(launch);
        f.window->show();
        QTest::qWait(50);
        QCOMPARE(launch->myImageView()->frame(), frame);
        if (MainScreen::isFourInchScreen())
            QVERIFY(launch->myImageView()->frame().contains(QRectF(launch->view()->rect())));
    }

    // The version request ends the launch; a configuration request still on its way does not hold it.
    void versionEndsTheLaunch()
    {
        LaunchFixture f;
        QVERIFY(CHKeychain::save(AppIdKeychainItem::itemKey(), AppIdKeychainItem::item(oldId)));
        f.cloud.setResponder([](const LoopbackHttpServer::Request &request) {
            LoopbackHttpServer::Response response;
            response.silent = request.target.startsWith("/zever/version/getIni.do");
            response.body = R"({"c":0,"d":{"now":{"v":"1.0.0"},"list":[]}})";
            return response;
        });
        auto *launch = new MainLoadingViewController();
        f.window->setRootViewController(launch);
        f.window->show();
        QTRY_VERIFY_WITH_TIMEOUT(launch->presentedViewController() != nullptr, 5000);
        QCOMPARE(f.asked("/zever/version/getIni.do"), 1);
    }

    // The launch picture is drawn before the keychain is asked for the app id: the secret service
    // and its library take longer than that frame.
    void launchPictureComesBeforeTheKeychain()
    {
        LaunchFixture f;
        QVERIFY(CHKeychain::save(AppIdKeychainItem::itemKey(), AppIdKeychainItem::item(oldId)));
        f.cloud.setResponder([](const LoopbackHttpServer::Request &) {
            LoopbackHttpServer::Response response;
            response.body = R"({"c":0,"d":{"now":{"v":"1.0.0"},"list":[]}})";
            return response;
        });
        FirstFrame::reset();
        FirstPaint paint(f.window.get(), [&f] { return f.app->appId(); });
        auto *launch = new MainLoadingViewController();
        f.window->setRootViewController(launch);
        f.window->show();
        QTRY_COMPARE_WITH_TIMEOUT(f.app->appId(), oldId, 5000);
        QCOMPARE(paint.seen, std::optional<QString>(QString()));
        QTRY_VERIFY_WITH_TIMEOUT(launch->presentedViewController() != nullptr, 5000);
    }

    // Without a secret service the id the cloud gives is kept nowhere that outlives the run, so every
    // start registers anew: the launch goes on, and the log says why, once, as a warning.
    void withoutSecretServiceEveryStartRegisters()
    {
        LaunchFixture f;
        CHKeychain::remove(AppIdKeychainItem::itemKey());
        f.cloud.setResponder([](const LoopbackHttpServer::Request &request) {
            LoopbackHttpServer::Response response;
            response.body = request.target.startsWith("/zever/user/reg.do")
                ? registrationReply(Registration::Record)
                : QByteArray(R"({"c":0,"d":{"now":{"v":"1.0.0"},"list":[]}})");
            return response;
        });
        QStringList warnings;
        {
            WithoutSessionBus noBus;
            WarningCapture capture(&warnings);
            auto *launch = new MainLoadingViewController();
            f.window->setRootViewController(launch);
            f.window->show();
            QTRY_VERIFY_WITH_TIMEOUT(launch->presentedViewController() != nullptr, 5000);
        }
        QCOMPARE(f.asked("/zever/user/reg.do"), 1);
        QCOMPARE(f.app->appId(), newId);
        QCOMPARE(UserDefaults::value(QStringLiteral("app_id")).toString(), newId);
        QCOMPARE(warnings.filter(QStringLiteral("registers the phone anew")).size(), 1);
        QCOMPARE(AppIdKeychainItem::appId(CHKeychain::load(AppIdKeychainItem::itemKey())), QString());
    }

    // The store lookup retries once after a failure and jumps at once; when the retry then succeeds,
    // its own end must not present a second list.
    void storeLookupPresentsOnce()
    {
        TimeSource::setScale(0.01); // the lookup's 10 s time-out
        LaunchFixture f;
        QVERIFY(CHKeychain::save(AppIdKeychainItem::itemKey(), AppIdKeychainItem::item(oldId)));
        int lookups = 0;
        f.cloud.setResponder([&lookups](const LoopbackHttpServer::Request &request) {
            LoopbackHttpServer::Response response;
            // The version request never answers, so only the lookup can end the launch; the first
            // lookup times out, the second one answers.
            if (request.target.startsWith("/lookup"))
                response.silent = ++lookups == 1;
            else
                response.silent = request.target.startsWith("/zever/version/now.do");
            response.body = R"({"resultCount":1,"results":[{"version":"1.2.0"}]})";
            return response;
        });
        Settings::setOverride(QStringLiteral("store/lookupUrl"),
            QStringLiteral("http://127.0.0.1:%1/lookup").arg(f.cloud.port()));
        QStringList refusals;
        Log::setSink([&refusals](const QString &line) {
            if (line.startsWith(QStringLiteral("present:")))
                refusals.append(line);
        });
        auto *launch = new MainLoadingViewController();
        f.window->setRootViewController(launch);
        f.window->show();
        QTRY_VERIFY_WITH_TIMEOUT(f.asked("/zever/version/now.do") > 0, 5000);
        launch->requestAppStore(QStringLiteral("123"));
        QTRY_VERIFY_WITH_TIMEOUT(launch->index(), 5000);
        QVERIFY(launch->presentedViewController() != nullptr);
        ViewController *first = launch->presentedViewController();
        QTRY_COMPARE_WITH_TIMEOUT(f.app->appStoreVersion(), QStringLiteral("1.2.0"), 5000);
        QCOMPARE(lookups, 2);
        QCOMPARE(launch->presentedViewController(), first);
        Log::setSink({});
        TimeSource::setScale(1.0);
        QCOMPARE(refusals, QStringList());
    }
};

QTEST_MAIN(TestLaunchScreen)
#include "tst_launch_screen.moc"
