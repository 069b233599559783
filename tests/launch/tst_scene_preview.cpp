// The demo's scene road: `purifier --scene NAME` opens a storyboard scene over the device list. The
// earlier control screen waits for the launch's position step to find the phone's city, so that it
// asks for the city's weather as it loads; without a city it still opens, a few seconds after the
// list. The scenes that show no city's weather open at once.
#include "ListFixture.h"

#include "ScenePreview.h"
#include "control/MainViewController.h"
#include "core/model/City.h"
#include "platform/Label.h"

#include <QElapsedTimer>
#include <QTest>

namespace {
void setCity(AppDelegate *app, const QString &name)
{
    auto city = std::make_shared<City>();
    city->setCityName(name);
    app->setCity(city);
}
} // namespace

class TstScenePreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void earlierControlScreenWaitsForTheCity_data();
    void earlierControlScreenWaitsForTheCity();
    void withoutACityTheSceneStillOpens();
    void onlyTheWeatherSceneWaits_data();
    void onlyTheWeatherSceneWaits();
};

void TstScenePreview::earlierControlScreenWaitsForTheCity_data()
{
    QTest::addColumn<bool>("cityFirst");
    QTest::newRow("the city found after the list") << false;
    QTest::newRow("the city found before the list") << true;
}

void TstScenePreview::earlierControlScreenWaitsForTheCity()
{
    QFETCH(bool, cityFirst);
    ListFixture f;
    f.seed({QStringLiteral("ZV0100000001D3MO")});
    QVERIFY(f.launch());
    // The wait for a city outlasts the test by far: whatever opens the scene here is the city.
    TimeSource::setScale(10.0);
    if (cityFirst)
        setCity(f.app.get(), QStringLiteral("广州市"));
    auto *preview = new ScenePreview(f.app.get(), QStringLiteral("MainViewController"), f.app.get());
    Q_UNUSED(preview)
    if (!cityFirst) {
        QTest::qWait(500);
        QCOMPARE(f.navigation->topViewController(), f.list);
        setCity(f.app.get(), QStringLiteral("广州市"));
    }
    QTRY_VERIFY(qobject_cast<MainViewController *>(f.navigation->topViewController()));
    auto *screen = qobject_cast<MainViewController *>(f.navigation->topViewController());
    // It asked for the city's weather as it loaded, and shows it.
    const auto label = [screen](const char *name) {
        return screen->view()->findChild<Label *>(QString::fromLatin1(name))->text();
    };
    QTRY_COMPARE_WITH_TIMEOUT(label("cityLabel"), QStringLiteral("广州市"), 10000);
    QVERIFY(label("temperature2Label").contains(u'~'));
}

void TstScenePreview::withoutACityTheSceneStillOpens()
{
    ListFixture f;
    QVERIFY(f.launch());
    QElapsedTimer since;
    since.start();
    new ScenePreview(f.app.get(), QStringLiteral("MainViewController"), f.app.get());
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MainViewController *>(f.navigation->topViewController()), 10000);
    QVERIFY(since.elapsed() >= TimeSource::seconds(ScenePreview::kCityWaitSeconds));
    QVERIFY(!f.app->city());
}

void TstScenePreview::onlyTheWeatherSceneWaits_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<bool>("waits");
    QTest::newRow("earlier control screen") << "MainViewController" << true;
    QTest::newRow("access-point set-up") << "CreateMachineViewController" << false;
    QTest::newRow("older add-device chooser") << "PromptAddMachineViewController" << false;
    QTest::newRow("forecast screen") << "DetailWeatherViewController" << false;
    QTest::newRow("air-quality screen") << "AirQualityViewController" << false;
}

void TstScenePreview::onlyTheWeatherSceneWaits()
{
    QFETCH(QString, scene);
    QFETCH(bool, waits);
    ListFixture f;
    QVERIFY(f.launch());
    // No position is played, and the wait for a city outlasts the test by far: a scene that opens
    // here without one did not wait.
    TimeSource::setScale(100.0);
    new ScenePreview(f.app.get(), scene, f.app.get());
    const auto opened = [&f, &scene] {
        return QString::fromLatin1(f.navigation->topViewController()->metaObject()->className()) == scene;
    };
    if (waits) {
        QTest::qWait(500);
        QCOMPARE(f.navigation->topViewController(), f.list);
        setCity(f.app.get(), QStringLiteral("广州市"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(opened(), 20000);
    QCOMPARE(f.app->city() != nullptr, waits);
}

QTEST_MAIN(TstScenePreview)
#include "tst_scene_preview.moc"
