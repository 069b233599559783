/*
 * Tests how the filter-life screen draws the three lives, where it takes them from and what it
 * leaves alone. Lives reach it by two roads: the app's shared values, read when the screen loads,
 * and status records delivered later. So a test sets shared values before open() and delivers
 * records after it, then compares the drawn views. init() builds a fresh harness for every data
 * row.
 */
#include "timer/TimerHarness.h"

#include "control/FilterInfoBand.h"
#include "control/FilterInfoViewController.h"
#include "platform/BarButtonItem.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/NavigationItem.h"
#include "platform/Storyboard.h"

#include <QTest>

using namespace TimerPackets;

namespace {

// Spent covers 0, negative lives and text that is no number; Low runs from 1 to 10; Normal starts
// at 11. The rows of band_data() pin these limits.
enum class Band {
    Spent,
    Low,
    Normal,
};

const QList<FilterInfoKind> kKinds {FilterInfoKind::CTO, FilterInfoKind::HEPA, FilterInfoKind::PRE};

// Checks one filter's views against the band it should be drawn in.
void verifyDrawn(const FilterInfoViewController *screen, FilterInfoKind kind, Band band, const QString &value)
{
    const FilterInfoViewController::FilterViews &v = screen->views(kind);
    const FilterInfoNames names = FilterInfoNames::of(kind);
    const QColor red(222, 37, 38), orange(237, 143, 37), grey(114, 113, 113);
    QCOMPARE(v.value->text(), value);
    switch (band) {
    case Band::Spent:
        QCOMPARE(v.picture->image().name(), names.spentImage);
        QCOMPARE(v.promptImage->image().name(), u"strainer_prompt_2"_qs);
        QCOMPARE(v.prompt->text(), L(names.errorKey));
        QCOMPARE(v.value->textColor(), red);
        QCOMPARE(v.name->textColor(), red);
        QCOMPARE(v.prompt->textColor(), red);
        break;
    case Band::Low:
        QCOMPARE(v.picture->image().name(), names.lowImage);
        QCOMPARE(v.promptImage->image().name(), u"strainer_prompt_1"_qs);
        QCOMPARE(v.prompt->text(), L(names.warnKey));
        QCOMPARE(v.value->textColor(), orange);
        QCOMPARE(v.name->textColor(), orange);
        QCOMPARE(v.prompt->textColor(), orange);
        break;
    case Band::Normal:
        QCOMPARE(v.picture->image().name(), names.normalImage);
        QCOMPARE(v.value->textColor(), grey);
        QCOMPARE(v.name->textColor(), grey);
        break;
    }
    QCOMPARE(v.promptImage->isHidden(), band == Band::Normal);
    QCOMPARE(v.prompt->isHidden(), band == Band::Normal);
    // An empty text from L() would match itself in the comparisons above, so a shown prompt is
    // also checked for having any text.
    QVERIFY(!v.prompt->isHidden() ? !v.prompt->text().isEmpty() : true);
}

} // namespace

Q_DECLARE_METATYPE(Band)

// The filter-life screen on a launched app, pushed over a control screen.
class FilterInfoScreenTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TimerHarness> h;
    QPointer<FilterInfoViewController> screen;

    // Set the lives on the app before calling this, because the screen takes them over as it
    // loads. The machine id is set on the app alone; the screen picks it up from there.
    void open(const QString &nib = u"FilterInfoViewController"_qs)
    {
        h->app->setMachineId(kMachineId);
        screen = new FilterInfoViewController(nib);
        h->push(screen);
    }

private Q_SLOTS:
    void init() { h = std::make_unique<TimerHarness>(); }
    void cleanup()
    {
        // A screen without a parent, as when bothInterfaceFiles() fails before its push, has no
        // owner to delete it. It goes before the harness, while the app it was made on still
        // exists.
        if (screen && !screen->parent())
            delete screen.data();
        h.reset();
    }

    void band_data();
    void band();
    void defaults_data();
    void defaults();
    void records_data();
    void records();
    void bothInterfaceFiles_data();
    void bothInterfaceFiles();
    void menuButton();
};

void FilterInfoScreenTest::band_data()
{
    // Each life is three characters wide, like the life fields of a status record, because band()
    // also puts it into one; another width would shift the fields behind it.
    QTest::addColumn<QString>("life");
    QTest::addColumn<Band>("band");
    QTest::addColumn<QString>("value");
    QTest::newRow("not a number") << u"abc"_qs << Band::Spent << u"0%"_qs;
    QTest::newRow("0") << u"000"_qs << Band::Spent << u"0%"_qs;
    QTest::newRow("1") << u"001"_qs << Band::Low << u"1%"_qs;
    QTest::newRow("10") << u"010"_qs << Band::Low << u"10%"_qs;
    QTest::newRow("11") << u"011"_qs << Band::Normal << u"11%"_qs;
    QTest::newRow("85") << u"085"_qs << Band::Normal << u"85%"_qs;
    QTest::newRow("negative") << u"-05"_qs << Band::Spent << u"0%"_qs;
}

void FilterInfoScreenTest::band()
{
    QFETCH(QString, life);
    QFETCH(Band, band);
    QFETCH(QString, value);
    // The same lives through both roads: handed over at load, and in a status record.
    h->app->setCurCTO(life);
    h->app->setCurHEPA(life);
    h->app->setCurPRE(life);
    open();
    for (FilterInfoKind kind : kKinds)
        verifyDrawn(screen, kind, band, value);

    // The full record in between makes the last check prove a redraw: without it the views would
    // still show the life from loading, and an ignored record would go unnoticed.
    h->deliver(statusRecord(kMachineId, u"0000"_qs, u"100"_qs, u"100"_qs, u"100"_qs));
    for (FilterInfoKind kind : kKinds)
        verifyDrawn(screen, kind, Band::Normal, u"100%"_qs);
    h->deliver(statusRecord(kMachineId, u"0000"_qs, life, life, life));
    for (FilterInfoKind kind : kKinds)
        verifyDrawn(screen, kind, band, value);
}

// A null CTO life means nothing was read yet, and then all three lives become 100, whatever the
// other two hold. Once CTO is set, the others are taken as they are.
void FilterInfoScreenTest::defaults_data()
{
    QTest::addColumn<QString>("cto");
    QTest::addColumn<QString>("hepa");
    QTest::addColumn<QString>("pre");
    QTest::addColumn<QString>("ctoShown");
    QTest::addColumn<QString>("hepaShown");
    QTest::addColumn<QString>("preShown");
    QTest::addColumn<QString>("hepaAfter");
    QTest::newRow("nothing read yet")
        << QString() << QString() << QString() << u"100%"_qs << u"100%"_qs << u"100%"_qs << u"100"_qs;
    QTest::newRow("nothing read, stale others")
        << QString() << u"005"_qs << u"000"_qs << u"100%"_qs << u"100%"_qs << u"100%"_qs << u"100"_qs;
    // CTO is set, so the null HEPA life is not replaced: it is drawn as 0% and stays null in the
    // app.
    QTest::newRow("only the CTO life decides")
        << u"050"_qs << QString() << u"012"_qs << u"50%"_qs << u"0%"_qs << u"12%"_qs << QString();
    QTest::newRow("lives handed over")
        << u"000"_qs << u"005"_qs << u"011"_qs << u"0%"_qs << u"5%"_qs << u"11%"_qs << u"005"_qs;
}

void FilterInfoScreenTest::defaults()
{
    QFETCH(QString, cto);
    QFETCH(QString, hepa);
    QFETCH(QString, pre);
    QFETCH(QString, ctoShown);
    QFETCH(QString, hepaShown);
    QFETCH(QString, preShown);
    QFETCH(QString, hepaAfter);
    h->app->setCurCTO(cto);
    h->app->setCurHEPA(hepa);
    h->app->setCurPRE(pre);
    open();
    QCOMPARE(screen->views(FilterInfoKind::CTO).value->text(), ctoShown);
    QCOMPARE(screen->views(FilterInfoKind::HEPA).value->text(), hepaShown);
    QCOMPARE(screen->views(FilterInfoKind::PRE).value->text(), preShown);
    // The defaults stay in the shared state.
    QCOMPARE(h->app->curHEPA(), hepaAfter);
    // QString's == treats null and empty as equal, so the null HEPA life needs its own check.
    QCOMPARE(h->app->curHEPA().isNull(), hepaAfter.isNull());
    QCOMPARE(screen->machineId(), kMachineId);
    QCOMPARE(screen->title(), u"滤网信息"_qs);
}

void FilterInfoScreenTest::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("redrawn");
    // Only the last four characters change, giving AB12CD34EF56WXYZ, so comparing just the start
    // of the id would fail this row.
    const QString otherPass = kMachineId.left(12) + u"WXYZ"_qs;
    QTest::newRow("own record") << statusRecord(kMachineId, u"0000"_qs, u"005"_qs, u"000"_qs, u"011"_qs)
                                << true;
    QTest::newRow("another pass") << statusRecord(otherPass, u"0000"_qs, u"005"_qs, u"000"_qs, u"011"_qs)
                                  << false;
    // The header takes 64 characters and the values before the lives 45 more, so PRE starts at
    // offset 109. Cut to 110, the record keeps one digit of PRE and nothing of HEPA or CTO.
    QTest::newRow("too short for the filter fields")
        << statusRecord(kMachineId, u"0000"_qs, u"005"_qs, u"000"_qs, u"011"_qs, 110) << false;
    QTest::newRow("header only") << statusRecord(kMachineId, u"0000"_qs, {}, {}, {}, 64) << false;
    QTest::newRow("server state") << statePacket(u"S"_qs, u"111"_qs, kMachineId) << false;
}

void FilterInfoScreenTest::records()
{
    QFETCH(QString, text);
    QFETCH(bool, redrawn);
    h->app->setCurCTO(u"090"_qs);
    h->app->setCurHEPA(u"080"_qs);
    h->app->setCurPRE(u"070"_qs);
    open();
    h->deliver(text);
    if (redrawn) {
        // statusRecord() takes the lives in the order PRE, HEPA, CTO, so 005, 000 and 011 put one
        // filter in each band.
        verifyDrawn(screen, FilterInfoKind::PRE, Band::Low, u"5%"_qs);
        verifyDrawn(screen, FilterInfoKind::HEPA, Band::Spent, u"0%"_qs);
        verifyDrawn(screen, FilterInfoKind::CTO, Band::Normal, u"11%"_qs);
    } else {
        verifyDrawn(screen, FilterInfoKind::CTO, Band::Normal, u"90%"_qs);
        verifyDrawn(screen, FilterInfoKind::HEPA, Band::Normal, u"80%"_qs);
        verifyDrawn(screen, FilterInfoKind::PRE, Band::Normal, u"70%"_qs);
    }
    // What the screen reads is its own: the shared lives stay as the control screen wrote them.
    QCOMPARE(h->app->curCTO(), u"090"_qs);
    QCOMPARE(h->app->curHEPA(), u"080"_qs);
    QCOMPARE(h->app->curPRE(), u"070"_qs);
    // It never asks the purifier for anything itself.
    QTest::qWait(50);
    // The wait gives a queued request time to arrive, so an empty list means none was made.
    QCOMPARE(h->sent(), QStringList());
}

void FilterInfoScreenTest::bothInterfaceFiles_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<double>("height");
    QTest::newRow("default") << u"FilterInfoViewController"_qs << 568.0;
    QTest::newRow("small screens") << u"FilterInfoViewController_iPhone4"_qs << 480.0;
}

void FilterInfoScreenTest::bothInterfaceFiles()
{
    QFETCH(QString, scene);
    QFETCH(double, height);
    h->app->setCurCTO(u"005"_qs);
    h->app->setMachineId(kMachineId);
    ViewController *made = Storyboard::storyboardWithName(u"MainStoryboard"_qs)
                               ->instantiateViewControllerWithIdentifier(scene);
    // Kept in the member before any check, so cleanup() finds the screen if one fails.
    screen = qobject_cast<FilterInfoViewController *>(made);
    QVERIFY(screen);
    QCOMPARE(screen->nibName(), scene);
    h->push(screen);
    verifyDrawn(screen, FilterInfoKind::CTO, Band::Low, u"5%"_qs);
    // Both rows run at the harness's default 640x1136, so the 568 or 480 comes from the interface
    // file, not the screen size.
    QCOMPARE(screen->view()->findChild<View *>(u"panelView"_qs)->frame().height(), height);
}

void FilterInfoScreenTest::menuButton()
{
    open();
    auto *button = qobject_cast<Button *>(screen->navigationItem()->rightBarButtonItem()->customView());
    QVERIFY(button);
    Q_EMIT button->touchUpInside();
    h->nav->finishTransition();
    ViewController *menu = h->nav->topViewController();
    QVERIFY(menu != screen);
    // Reading properties by name avoids including the menu's class; a menu without status would
    // give 0 and fail here.
    QCOMPARE(menu->property("status").toInt(), 3);
    QCOMPARE(menu->property("isOpenTimer").toBool(), false);
}

QTEST_MAIN(FilterInfoScreenTest)
#include "tst_filterinfoscreen.moc"
