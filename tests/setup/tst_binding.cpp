#include "HttpServer.h"
#include "SimCloud.h"
#include "core/app/AppTools.h"
#include "core/model/City.h"
#include "core/model/Machine.h"
#include "launch/ListFixture.h"
#include "platform/Log.h"
#include "platform/ProgressHud.h"
#include "platform/TransitionOverlay.h"
#include "setup/BaseConnectViewController.h"
#include "setup/MachineBinder.h"

#include <QChildEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kNew = QStringLiteral("ZV0200000001AB12");
const QString kOther = QStringLiteral("ZV0200000002CD34");

// A set-up screen that binds with the policy a test gives it and notes what the binder reported.
class BindProbe : public BaseConnectViewController
{
    Q_OBJECT

public:
    MachineBinder *binder = new MachineBinder(this);
    QStringList events;
    MachinePtr bound;

    MachineBinder::Policy policy(bool checkId, bool checkAppId)
    {
        MachineBinder::Policy p;
        p.checkId = checkId;
        p.checkAppId = checkAppId;
        p.location = MachineBinder::cityLocation();
        p.onBound = [this](const MachinePtr &m) {
            events << QStringLiteral("bound");
            bound = m;
            MachineBinder::succeed(this, m);
        };
        p.onMismatch = [this] { events << QStringLiteral("mismatch"); };
        p.onError = [this](int code, const std::optional<QString> &) {
            events << QStringLiteral("error %1").arg(code);
        };
        return p;
    }
};

bool overlayUp(QWidget *view)
{
    for (ProgressHud *hud : view->findChildren<ProgressHud *>()) {
        if (hud->isShowing() && hud->labelText() == QString::fromUtf8(MachineBinder::kBindingText))
            return true;
    }
    return false;
}

// Counts the fades that begin over a window, as each is shown, and notes whether the device list was
// already presented then: a fade lasts only a fraction of a second at the suites' time scale, too short
// to be looked for afterwards on a loaded machine.
class FadeSpy : public QObject
{
public:
    FadeSpy(QWidget *window, ViewController *presenter)
        : m_presenter(presenter)
    {
        window->installEventFilter(this);
    }
    int fades = 0;
    bool presentedBeforeAFade = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildPolished
            && qobject_cast<TransitionOverlay *>(static_cast<QChildEvent *>(event)->child())) {
            ++fades;
            presentedBeforeAFade
                = presentedBeforeAFade || (m_presenter && m_presenter->presentedViewController());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<ViewController> m_presenter;
};

// A binding screen shown over the launched list.
BindProbe *pushProbe(ListFixture &f)
{
    auto *probe = new BindProbe;
    f.navigation->pushViewController(probe, false);
    f.navigation->finishTransition();
    return probe;
}

} // namespace

class TestBinding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each screen's choices against the simulated cloud: what the binder reports, what is stored and
    // what the cloud was asked.
    void policies_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<int>("failCode"); // 0: the cloud binds
        QTest::addColumn<QString>("answerAs"); // the purifier the cloud's reply names, "" the bound one
        QTest::addColumn<bool>("withAppId");
        QTest::addColumn<bool>("checks"); // the app id and id checks of discovery and provisioning
        QTest::addColumn<bool>("withCity");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("stored"); // the 16-character id in the list and "OperationMachine"
        QTest::addColumn<QString>("location"); // the request's location pair, "-" none, "" no request

        const QStringList bound {QStringLiteral("bound")};
        QTest::newRow("success") << kNew << 0 << "" << true << true << true << bound << kNew
                                 << "location=%E5%B9%BF%E5%B7%9E";
        QTest::newRow("same 12, other pass: the reply's id")
            << kNew.left(12) + "XXXX" << 0 << "" << true << true << true << bound << kNew
            << "location=%E5%B9%BF%E5%B7%9E";
        QTest::newRow("no city: no location")
            << kNew << 0 << "" << true << true << false << bound << kNew << "-";
        QTest::newRow("code 12") << kNew << 12 << "" << true << true << true << QStringList {"error 12"} << ""
                                 << "location=%E5%B9%BF%E5%B7%9E";
        QTest::newRow("another code")
            << kNew << 7 << "" << true << true << true << QStringList {"error 7"} << ""
            << "location=%E5%B9%BF%E5%B7%9E";
        QTest::newRow("another purifier in the reply")
            << kNew << 0 << kOther << true << true << true << QStringList {"mismatch"} << ""
            << "location=%E5%B9%BF%E5%B7%9E";
        QTest::newRow("no app id: nothing sent")
            << kNew << 0 << "" << false << true << true << QStringList {} << ""
            << "";
        QTest::newRow("test bind: another purifier taken as it is")
            << kNew << 0 << kOther << true << false << true << bound << kOther
            << "location=%E5%B9%BF%E5%B7%9E";
    }

    void policies()
    {
        QFETCH(QString, requested);
        QFETCH(int, failCode);
        QFETCH(QString, answerAs);
        QFETCH(bool, withAppId);
        QFETCH(bool, checks);
        QFETCH(bool, withCity);
        QFETCH(QStringList, events);
        QFETCH(QString, stored);
        QFETCH(QString, location);

        ListFixture f;
        f.sim.addPurifier(kNew);
        f.sim.addPurifier(kOther);
        QVERIFY(f.launch());
        QStringList binds;
        connect(&f.sim, &SimServer::httpReceived, this, [&binds](const QString &target) {
            if (target.startsWith(QLatin1String("/zever/user/addApparatus.do")))
                binds << target;
        });
        if (failCode)
            f.sim.failNextBinds(1, failCode);
        f.sim.cloud()->bindAnswerAs = answerAs;
        auto city = std::make_shared<City>();
        city->setCityName(QStringLiteral("广州"));
        f.app->setCity(withCity ? city : nullptr);
        const QString appId = f.app->appId();
        if (!withAppId)
            f.app->setAppId(QString());

        auto *probe = new BindProbe;
        f.navigation->pushViewController(probe, false);
        const bool sent = probe->binder->startBindMachineAction(requested, probe->policy(checks, checks));
        QCOMPARE(sent, !location.isEmpty());
        if (sent) {
            QVERIFY(overlayUp(probe->view()));
            QVERIFY(!probe->binder->startBindMachineAction(requested, probe->policy(checks, checks)));
            QTRY_VERIFY(!probe->binder->isBinding());
        } else {
            QCOMPARE(probe->view()->findChildren<ProgressHud *>().size(), 1);
            QCOMPARE(probe->view()->findChild<ProgressHud *>()->labelText(),
                QString::fromUtf8(MachineBinder::kNoAppIdText));
        }
        QTest::qWait(50);
        QCOMPARE(probe->events, events);
        QVERIFY(!overlayUp(probe->view()));

        QCOMPARE(binds.size(), sent ? 1 : 0);
        if (sent) {
            const QString target = binds.first();
            QVERIFY2(target.contains("a=" + requested) && target.contains("u=" + appId), qPrintable(target));
            QCOMPARE(target.contains(QLatin1String("location")), location != QLatin1String("-"));
            if (location != QLatin1String("-"))
                QVERIFY2(target.contains(location), qPrintable(target));
        }
        const MachineListPtr local = AppTools::getMachineToLocal();
        const bool inList = std::any_of(local->begin(), local->end(),
            [&](const MachinePtr &m) { return !stored.isEmpty() && m->machineUUID() == stored; });
        QCOMPARE(inList, !stored.isEmpty());
        const MachinePtr operation = AppTools::getOperationMachine();
        QCOMPARE(operation ? operation->machineUUID().value_or(QString()) : QString(), stored);
        if (!stored.isEmpty()) {
            QVERIFY(probe->bound);
            QCOMPARE(probe->bound->isBind(), checks);
            QVERIFY(f.navigation->presentedViewController());
        } else {
            QVERIFY(!f.navigation->presentedViewController());
        }
    }

    // After binding, the device list comes in with the fade over the set-up screens and opens the new
    // purifier once, as soon as the relay reports it online.
    void goHomeOpensTheNewPurifierOnce()
    {
        ListFixture f;
        f.sim.addPurifier(kNew);
        QVERIFY(f.launch());
        f.sim.setOnline(kNew, false);
        MachineListViewController *oldList = f.list;

        BindProbe *probe = pushProbe(f);
        FadeSpy fade(f.window.get(), f.navigation);
        QVERIFY(probe->binder->startBindMachineAction(kNew, probe->policy(true, true)));
        QTRY_VERIFY(f.navigation->presentedViewController());
        QCOMPARE(fade.fades, 1);
        QVERIFY(!fade.presentedBeforeAFade);
        QCOMPARE(f.app->bindmachineId(), kNew.left(12));

        auto *home = qobject_cast<NavigationController *>(f.navigation->presentedViewController());
        QVERIFY(home);
        auto *newList = qobject_cast<MachineListViewController *>(home->viewControllers().first());
        QVERIFY(newList && newList != oldList);
        QCOMPARE(f.navigation->topViewController(), probe); // the set-up screens stay beneath
        QTRY_VERIFY(newList->isAppeared());
        QTest::qWait(100);
        QCOMPARE(home->viewControllers().size(), 1);

        f.sim.setOnline(kNew, true);
        QTRY_COMPARE(home->viewControllers().size(), 2);
        QCOMPARE(home->topViewController()->metaObject()->className(), "NewMainViewController");
        QCOMPARE(home->topViewController()->property("machineId").toString(), kNew);
        QCOMPARE(f.app->bindmachineId(), QString());
        QCOMPARE(f.navigation->viewControllers().size(), 2); // the old list did not open it
    }

    // A reply that comes after its screen has gone, or after the screen gave the bind up (the
    // access-point page's deadline going home), is dropped; a given-up bind takes its overlay down at
    // once and leaves the binder free to bind again.
    void lateReplyIsDropped_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("the screen has gone") << false;
        QTest::newRow("the bind is given up") << true;
    }
    void lateReplyIsDropped()
    {
        QFETCH(bool, cancel);
        ListFixture f;
        f.sim.addPurifier(kNew);
        QVERIFY(f.launch());
        f.sim.setHttpReplyDelay(2000);
        BindProbe *probe = pushProbe(f);
        QSignalSpy received(f.sim.http(), &HttpServer::requestReceived);
        QVERIFY(probe->binder->startBindMachineAction(kNew, probe->policy(true, true)));
        QVERIFY(overlayUp(probe->view()));
        // Given up only once the cloud has the request, which it then carries out: the reply it
        // holds back is what comes late. The spy's wait returns before the held reply can leave.
        const auto bindArrived = [&received] {
            for (const QList<QVariant> &call : std::as_const(received))
                if (call.first().value<HttpRequest>().path == QLatin1String("/zever/user/addApparatus.do"))
                    return true;
            return false;
        };
        while (!bindArrived())
            QVERIFY(received.wait(10000));
        if (cancel) {
            probe->binder->cancel();
            QVERIFY(!probe->binder->isBinding());
            QVERIFY(!overlayUp(probe->view()));
        } else {
            f.navigation->popViewController(false);
            f.navigation->finishTransition();
        }
        QTRY_VERIFY(f.sim.cloud()->isBound(kNew, f.app->appId()));
        QTest::qWait(300);
        QVERIFY(!f.navigation->presentedViewController());
        QVERIFY(AppTools::getOperationMachine() == nullptr);
        QCOMPARE(f.app->bindmachineId(), QString());
        if (!cancel)
            return;
        QCOMPARE(probe->events, QStringList());
        QVERIFY(probe->binder->startBindMachineAction(kNew, probe->policy(true, true)));
        QTRY_COMPARE(probe->events, QStringList {QStringLiteral("bound")});
        QVERIFY(!overlayUp(probe->view()));
        probe->binder->cancel(); // nothing in flight: nothing happens
        QCOMPARE(probe->events, QStringList {QStringLiteral("bound")});
    }
};

QTEST_MAIN(TestBinding)
#include "tst_binding.moc"
