/*
 * Checks lookups by name in the kit's registries, and beside them the application's life cycle
 * calls, font matching and the handling of URLs. Macros at namespace scope enter one interface
 * file and two scenes of one storyboard, and the tests look them up by the same strings, so a key
 * changed in one place has to change in the other. The application object, the log sink and the
 * last offered call outlive a single test; the telephone test clears the last two itself.
 */
#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Storyboard.h"
#include "platform/Telephone.h"
#include "platform/UrlOpener.h"
#include "platform/View.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include "ui_KitSampleCell.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QTest>

namespace {

// Without Q_OBJECT these two screens cannot be the target of a qobject_cast, so the storyboard
// test tells them apart with dynamic_cast.
class ListScreen : public ViewController
{
};
class DetailScreen : public ViewController
{
};
// A screen whose view comes from an interface file, taking its outlets at load.
class CellScreen : public ViewController
{
public:
    CellScreen()
        : ViewController(QStringLiteral("KitSampleCell"))
    { }
    // Null until viewDidLoad runs, which lets a test see whether the load has happened. The label
    // belongs to the view's widget tree, not to this pointer.
    Label *name = nullptr;
    void viewDidLoad() override { name = outlet<Label>(view(), "nameLabel"); }
};

// Notes each callback in the order it comes, so a test compares a whole sequence at once and an
// extra, lost or misplaced call fails it.
class LifeLog : public QObject, public ApplicationDelegate
{
public:
    QStringList events;
    bool didFinishLaunching() override
    {
        events << QStringLiteral("launch");
        return true;
    }
    void willResignActive() override { events << QStringLiteral("resign"); }
    void didEnterBackground() override { events << QStringLiteral("background"); }
    void willEnterForeground() override { events << QStringLiteral("foreground"); }
    void didBecomeActive() override { events << QStringLiteral("active"); }
};

} // namespace

REGISTER_INTERFACE_FILE("KitSampleCell", Ui::KitSampleCell)
REGISTER_SCENE("KitBoard", "DetailScreen", DetailScreen)
REGISTER_INITIAL_NAVIGATION_SCENE("KitBoard", "KitNavigation", ListScreen)

class TestRegistries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storyboardScenes()
    {
        QVERIFY(!Storyboard::storyboardWithName(QStringLiteral("NoSuchBoard")));
        Storyboard *board = Storyboard::storyboardWithName(QStringLiteral("KitBoard"));
        QVERIFY(board);
        QCOMPARE(board->identifiers(),
            (QStringList {QStringLiteral("DetailScreen"), QStringLiteral("KitNavigation")}));
        QCOMPARE(board->initialIdentifier(), QStringLiteral("KitNavigation"));

        // Each instantiation is a new navigation controller with a new root.
        std::unique_ptr<ViewController> first(board->instantiateInitialViewController());
        std::unique_ptr<ViewController> second(board->instantiateInitialViewController());
        auto *nav = qobject_cast<NavigationController *>(first.get());
        QVERIFY(nav);
        QCOMPARE(nav->viewControllers().size(), 1);
        QVERIFY(dynamic_cast<ListScreen *>(nav->topViewController()));
        // Both controllers are still alive here, so different addresses do mean different roots; a
        // deleted root could have had its address used again.
        QVERIFY(nav->topViewController()
            != qobject_cast<NavigationController *>(second.get())->topViewController());
        QCOMPARE(nav->topViewController()->storyboard(), board);

        // The caller owns what the board hands out, hence the unique_ptr. An identifier the board
        // lacks gives null, as an unknown board name does above.
        std::unique_ptr<ViewController> detail(
            board->instantiateViewControllerWithIdentifier(QStringLiteral("DetailScreen")));
        QVERIFY(dynamic_cast<DetailScreen *>(detail.get()));
        QVERIFY(!board->instantiateViewControllerWithIdentifier(QStringLiteral("Missing")));
    }

    void interfaceFileBuildsPromotedWidgets()
    {
        QVERIFY(InterfaceFile::exists(QStringLiteral("KitSampleCell")));
        QVERIFY(!InterfaceFile::load(QStringLiteral("NoSuchFile")));
        std::unique_ptr<View> cell(InterfaceFile::load(QStringLiteral("KitSampleCell")));
        QVERIFY(cell);
        // Sizes, texts and frames from here on are those of the registered form, so a change to
        // the form needs the same change in these numbers.
        QCOMPARE(cell->size(), QSize(320, 64));
        auto *name = outlet<Label>(cell.get(), "nameLabel");
        QCOMPARE(name->text(), QStringLiteral("客厅"));
        QCOMPARE(name->frame(), QRectF(70, 10, 200, 22));
        QCOMPARE(name->fontSize(), 17.0);
        auto *icon = outlet<ImageView>(cell.get(), "iconView");
        QCOMPARE(icon->image(), Bundle::imageNamed(QStringLiteral("btn_back")));
        QCOMPARE(outlet<Button>(cell.get(), "editButton")->title(), QStringLiteral("编辑"));
        // Each load is a fresh view.
        std::unique_ptr<View> again(InterfaceFile::load(QStringLiteral("KitSampleCell")));
        QVERIFY(outlet<Label>(again.get(), "nameLabel") != name);
    }

    void screenLoadsItsInterfaceFile()
    {
        CellScreen screen;
        // Asking for the view is what loads it. Since viewDidLoad is the one place that sets name,
        // a non-null name on the next line shows that the load ran inside this call.
        View *view = screen.view();
        QVERIFY(screen.name);
        QCOMPARE(screen.name->parentWidget(), view);
        QCOMPARE(view->owningController(), &screen);
    }

    void lifeCycleFollowsMinimisingNotFocus()
    {
        Window window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LifeLog log;
        Application::sharedApplication()->launch(&log, &window);
        // Launching reports both events before launch() returns, so a plain compare is enough. The
        // list is then cleared so that the next phase sees its own events alone.
        QCOMPARE(log.events, (QStringList {QStringLiteral("launch"), QStringLiteral("active")}));
        log.events.clear();

        // Focus going elsewhere is still the app on screen.
        QWidget other;
        other.show();
        other.activateWindow();
        // That nothing happens cannot be polled for, so the event loop gets 20 ms in which a wrong
        // event could arrive.
        QTest::qWait(20);
        QVERIFY(log.events.isEmpty());

        window.showMinimized();
        // The window system reports minimising through the event loop, hence the retrying compare.
        // Giving up the active state must come before entering the background.
        QTRY_COMPARE(log.events, (QStringList {QStringLiteral("resign"), QStringLiteral("background")}));
        QCOMPARE(Application::sharedApplication()->applicationState(), Application::State::Background);
        window.showNormal();
        // The log was not cleared after minimising, so the two events of coming back follow the
        // two already there.
        QTRY_COMPARE(log.events,
            (QStringList {QStringLiteral("resign"), QStringLiteral("background"),
                QStringLiteral("foreground"), QStringLiteral("active")}));
        log.events.clear();
        window.hide();
        // Hiding counts as leaving the screen just as minimising does, and is reported within the
        // call: no event loop runs before this compare.
        QCOMPARE(log.events, (QStringList {QStringLiteral("resign"), QStringLiteral("background")}));
    }

    void fontsMapToInstalledFaces()
    {
        // QFontInfo tells which face was really matched, not the one asked for, so this needs
        // Liberation Sans on the machine that runs the test.
        QCOMPARE(QFontInfo(Font::named(QStringLiteral("Helvetica"), 14)).family(),
            QStringLiteral("Liberation Sans"));
        QVERIFY(QFontInfo(Font::named(QStringLiteral("Helvetica-Bold"), 14)).bold());
        // The size given to Font is in pixels, not in typographic points.
        QCOMPARE(QFontInfo(Font::systemFont(14)).pixelSize(), 14);
        // Chinese text has glyphs: every character is found in one of the faces.
        const QString text = QStringLiteral("正在连接，请稍等");
        // Starts over for each family, so a single face must hold the whole text; characters
        // gathered from two faces do not count.
        bool covered = true;
        for (const QString &family : Font::systemFont(14).families()) {
            QFont f(family);
            QFontMetricsF metrics(f);
            covered = true;
            for (QChar c : text)
                covered = covered && metrics.inFont(c);
            if (covered)
                break;
        }
        QVERIFY(covered);
    }

    void telephoneAddressesAreLoggedNotOpened()
    {
        QStringList lines;
        Log::setSink([&lines](const QString &line) { lines << line; });
        QVERIFY(!UrlOpener::canOpenURL(QStringLiteral("telprompt://400-000-0000")));
        QVERIFY(!UrlOpener::openURL(QStringLiteral("telprompt://400-000-0000")));
        // The sink refers to the local list, so it has to be taken out before the list goes out of
        // scope.
        Log::setSink({});
        // Two calls but one line: asking and opening both refuse the address, and just one of them
        // logs it.
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(QStringLiteral("telprompt://400-000-0000")));
        QCOMPARE(Telephone::lastOfferedCall(), QStringLiteral("telprompt://400-000-0000"));
        Telephone::forgetOfferedCall();
        QVERIFY(UrlOpener::canOpenURL(QStringLiteral("https://www.example.com/app")));
    }
};

QTEST_MAIN(TestRegistries)
#include "tst_registries.moc"
