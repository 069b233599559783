#include "GalleryCase.h"

#include "core/app/AppDelegate.h"

#include "platform/MainScreen.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/Settings.h"
#include "platform/StatusBar.h"
#include "platform/Storyboard.h"
#include "platform/TimeSource.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QDir>
#include <QImage>
#include <QRegion>
#include <QStandardPaths>
#include <QTest>
#include <QUdpSocket>

namespace {

struct Profile
{
    const char *name;
    int width;
    int height;
};

// The short and the tall phone: every screen has to look right on both.
const Profile kProfiles[] = {{"short", 640, 960}, {"tall", 640, 1136}};

QString outputDir()
{
    const QString build = qEnvironmentVariable("PURIFIER_BUILD_DIR", QDir::currentPath());
    const QString dir = build + QStringLiteral("/gallery");
    QDir().mkpath(dir);
    return dir;
}

// Lets queued work and every (shortened) animation run out.
void settle()
{
    for (int i = 0; i < 6; ++i)
        QTest::qWait(15);
}

// The window's picture at the phone's pixel size.
QImage picture(Window *window)
{
    const auto mode = MainScreen::currentMode();
    const qreal scale = MainScreen::scale();
    QImage image(mode ? *mode : (window->size() * scale), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    window->render(&image);
    return image;
}

// The screen on top: what is presented over the root, down to a navigation stack's top screen.
ViewController *frontScreen(Window *window)
{
    ViewController *screen = window->rootViewController();
    while (screen) {
        if (ViewController *presented = screen->presentedViewController())
            screen = presented;
        else if (auto *navigation = qobject_cast<NavigationController *>(screen);
                 navigation && navigation->topViewController())
            screen = navigation->topViewController();
        else
            break;
    }
    return screen;
}

QRect inWindow(QWidget *widget, Window *window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// Where the screen on top draws, in the window's points: its view, less the status strip and the
// navigation bar over it, which the kit paints whatever the screen does.
QRegion screenArea(Window *window)
{
    ViewController *screen = frontScreen(window);
    if (!screen || !screen->isViewLoaded() || !screen->view()->isVisible())
        return {};
    QRegion area = QRegion(inWindow(screen->view(), window)) & window->rect();
    if (StatusBar *strip = window->statusBar(); strip && strip->isVisible())
        area -= inWindow(strip, window);
    if (NavigationController *navigation = screen->navigationController();
        navigation && navigation->navigationBar()->isVisible())
        area -= inWindow(navigation->navigationBar(), window);
    return area;
}

// A screen whose area is of one colour in the picture drew nothing.
bool drewSomething(const QImage &image, const QRegion &area)
{
    const qreal scale = image.devicePixelRatio();
    std::optional<QRgb> first;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            if (!area.contains(QPoint(int(x / scale), int(y / scale))))
                continue;
            const QRgb pixel = image.pixel(x, y);
            if (!first)
                first = pixel;
            else if (pixel != *first)
                return true;
        }
    }
    return false;
}

quint16 freeUdpPort()
{
    QUdpSocket probe;
    return probe.bind(QHostAddress::LocalHost, 0) ? probe.localPort() : 0;
}

} // namespace

class TestGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Screens read and write user defaults and files: keep them away from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        TimeSource::setScale(0.01);
        // Screens reach the shared state through the app delegate, as in the app (not launched:
        // nothing is registered or connected).
        m_delegate = std::make_unique<AppDelegate>();
    }
    // Every address a screen may dial or send to is a closed loopback port before each picture:
    // the defaults are the demo's own, and a case's simulated cloud is gone once its picture is
    // taken, its port free for any other suite to take.
    void init()
    {
        const QString nowhere = QStringLiteral("127.0.0.1");
        const QString nowhereHost = QStringLiteral("127.0.0.1:1");
        Settings::setOverride(QStringLiteral("cloud/server"), nowhere);
        Settings::setOverride(QStringLiteral("cloud/httpPort"), 1);
        Settings::setOverride(QStringLiteral("cloud/relayPort"), 1);
        for (const char *key : {"weather/host", "weather/forecastHost", "map/host", "geocoder/host"})
            Settings::setOverride(QLatin1String(key), nowhereHost);
        Settings::setOverride(QStringLiteral("store/lookupUrl"), QStringLiteral("http://127.0.0.1:1/lookup"));
        Settings::setOverride(QStringLiteral("accessPoint/host"), nowhere);
        Settings::setOverride(QStringLiteral("accessPoint/port"), 1);
        Settings::setOverride(QStringLiteral("udp/broadcast"), nowhere);
        // Screens bind these: a port free now, not the fixed one a running demo holds.
        Settings::setOverride(QStringLiteral("udp/port"), freeUdpPort());
        Settings::setOverride(QStringLiteral("provisioning/replyPort"), freeUdpPort());
        Settings::setOverride(QStringLiteral("provisioning/target"), nowhere);
        Settings::setOverride(QStringLiteral("provisioning/port"), 1);
        Settings::setOverride(QStringLiteral("provisioning/localAddress"), nowhere);
    }
    void cleanupTestCase()
    {
        m_delegate.reset();
        TimeSource::setScale(1.0);
        Settings::clearOverrides();
    }

    void render_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<int>("caseIndex");
        QTest::addColumn<int>("profile");
        for (int p = 0; p < 2; ++p) {
            for (const QString &board : Storyboard::names()) {
                for (const QString &scene : Storyboard::storyboardWithName(board)->identifiers())
                    QTest::newRow(qPrintable(scene + QLatin1Char('_') + QLatin1String(kProfiles[p].name)))
                        << board << scene << -1 << p;
            }
            const QList<GalleryCase> cases = GalleryCases::all();
            for (int i = 0; i < cases.size(); ++i)
                QTest::newRow(
                    qPrintable(cases.at(i).name + QLatin1Char('_') + QLatin1String(kProfiles[p].name)))
                    << QString() << QString() << i << p;
        }
    }

    void render()
    {
        QFETCH(QString, board);
        QFETCH(QString, scene);
        QFETCH(int, caseIndex);
        QFETCH(int, profile);
        const Profile &prof = kProfiles[profile];
        Settings::setOverride(QStringLiteral("screen/width"), prof.width);
        Settings::setOverride(QStringLiteral("screen/height"), prof.height);
        Settings::setOverride(QStringLiteral("screen/scale"), 2);

        auto window = std::make_unique<Window>();
        m_delegate->setWindow(window.get());
        window->makeKeyAndVisible();
        QString name;
        if (caseIndex < 0) {
            ViewController *controller
                = Storyboard::storyboardWithName(board)->instantiateViewControllerWithIdentifier(scene);
            QVERIFY2(controller, qPrintable(scene));
            // A scene is drawn where the app shows it: on a navigation stack, under its bar.
            if (!qobject_cast<NavigationController *>(controller))
                controller = new NavigationController(controller);
            window->setRootViewController(controller);
            name = scene;
        } else {
            const GalleryCase c = GalleryCases::all().at(caseIndex);
            c.build(window.get());
            name = c.name;
        }
        settle();
        const QImage image = picture(window.get());
        const QString file = outputDir() + QLatin1Char('/') + name + QLatin1Char('_')
            + QLatin1String(prof.name) + QStringLiteral(".png");
        QVERIFY2(image.save(file), qPrintable(file));
        QVERIFY2(drewSomething(image, screenArea(window.get())),
            qPrintable(name + QStringLiteral(" drew nothing")));
        m_delegate->setWindow(nullptr);
    }

    // The check above catches a screen that draws nothing, under the bars that are always there.
    void blankScreenDrewNothing()
    {
        Settings::setOverride(QStringLiteral("screen/width"), 640);
        Settings::setOverride(QStringLiteral("screen/height"), 1136);
        Settings::setOverride(QStringLiteral("screen/scale"), 2);
        auto window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        auto *blank = new ViewController;
        blank->setTitle(QStringLiteral("空白"));
        window->setRootViewController(new NavigationController(blank));
        settle();
        const QRegion area = screenArea(window.get());
        QVERIFY(!area.isEmpty());
        QVERIFY(!drewSomething(picture(window.get()), area));
    }

private:
    std::unique_ptr<AppDelegate> m_delegate;
};

QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
