#include "platform/AlertView.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/ProgressHud.h"
#include "platform/TextField.h"
#include "platform/TimeSource.h"
#include "platform/Window.h"

#include <QPointer>
#include <QTest>
#include <QTextLayout>

Q_DECLARE_METATYPE(ProgressHud::Mode)

namespace {

class AlertLog : public QObject, public AlertViewDelegate
{
public:
    QStringList events;
    void alertViewClickedButtonAtIndex(AlertView *, int index) override
    {
        events << QStringLiteral("clicked %1").arg(index);
    }
    void alertViewWillDismiss(AlertView *, int index) override
    {
        events << QStringLiteral("will %1").arg(index);
    }
    void alertViewDidDismiss(AlertView *, int index) override
    {
        events << QStringLiteral("did %1").arg(index);
    }
};

class HudLog : public QObject, public ProgressHudDelegate
{
public:
    int hidden = 0;
    void hudWasHidden(ProgressHud *) override { ++hidden; }
};

void tap(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace

class TestOverlays : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TimeSource::setScale(0.05); }
    void cleanupTestCase() { TimeSource::setScale(1.0); }

    void alertButtonIndices_data()
    {
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<int>("index");
        QTest::newRow("cancel is 0") << QStringLiteral("取消") << QStringList {QStringLiteral("确定")}
                                     << QStringLiteral("取消") << 0;
        QTest::newRow("first other is 1")
            << QStringLiteral("取消") << QStringList {QStringLiteral("确定")} << QStringLiteral("确定") << 1;
        QTest::newRow("without cancel the others start at 0")
            << QString() << QStringList {QStringLiteral("A"), QStringLiteral("B")} << QStringLiteral("B")
            << 1;
        QTest::newRow("stacked buttons keep their indices")
            << QStringLiteral("C") << QStringList {QStringLiteral("A"), QStringLiteral("B")}
            << QStringLiteral("B") << 2;
    }

    void alertButtonIndices()
    {
        QFETCH(QString, cancel);
        QFETCH(QStringList, others);
        QFETCH(QString, pressed);
        QFETCH(int, index);
        Window window;
        window.makeKeyAndVisible();
        AlertLog log;
        QPointer<AlertView> alert
            = new AlertView(QStringLiteral("标题"), QStringLiteral("消息"), &log, cancel, others);
        alert->show();
        // Non-blocking: show() is back here with the alert up in a window of its own.
        QVERIFY(alert->isVisible());
        QCOMPARE(Window::windows().size(), 2);
        Button *button = nullptr;
        for (Button *b : alert->buttons()) {
            if (b->title() == pressed)
                button = b;
        }
        QVERIFY(button);
        tap(button);
        QCOMPARE(log.events,
            (QStringList {QStringLiteral("clicked %1").arg(index), QStringLiteral("will %1").arg(index)}));
        // Removal waits until the press has unwound.
        QVERIFY(alert);
        QTRY_VERIFY(!alert);
        QCOMPARE(log.events.last(), QStringLiteral("did %1").arg(index));
        QTRY_COMPARE(Window::windows().size(), 1);
    }

    void aGoneDelegateIsNotCalled()
    {
        Window window;
        window.makeKeyAndVisible();
        auto *log = new AlertLog;
        QPointer<AlertView> alert = new AlertView(QString(), QStringLiteral("m"), log, QStringLiteral("OK"));
        alert->show();
        delete log;
        tap(alert->buttons().first());
        QTRY_VERIFY(!alert);
    }

    void textInputAlertHasAField()
    {
        Window window;
        window.makeKeyAndVisible();
        auto *alert = new AlertView(
            QStringLiteral("t"), QString(), nullptr, QStringLiteral("取消"), {QStringLiteral("确定")});
        QVERIFY(!alert->textFieldAtIndex(0));
        alert->setAlertViewStyle(AlertView::Style::PlainTextInput);
        alert->show();
        QVERIFY(alert->textFieldAtIndex(0));
        QVERIFY(!alert->textFieldAtIndex(1));
        QVERIFY(!alert->textFieldAtIndex(0)->isSecureTextEntry());
        alert->dismissWithClickedButtonIndex(0, false);
    }

    void toastHidesItselfAndSaysSo()
    {
        Window window;
        window.makeKeyAndVisible();
        HudLog log;
        QPointer<ProgressHud> hud = new ProgressHud(&window);
        hud->setMode(ProgressHud::Mode::Text);
        hud->setLabelText(QStringLiteral("请求失败"));
        hud->setDelegate(&log);
        hud->setRemoveFromSuperViewOnHide(true);
        hud->show(true);
        hud->hide(true, 1.5);
        QVERIFY(hud->isShowing());
        QTRY_COMPARE(log.hidden, 1);
        QTRY_VERIFY(!hud);
    }

    // One toast at a time over a screen: a new toast takes the place of one shown over the same
    // view, over a view inside it or over one it lies in (the offline toast on the navigation view
    // over the list's own toast), rather than both texts being drawn over each other. A progress
    // overlay is no toast and stays; a toast over a view beside it, not over it, stays too.
    void aNewToastTakesThePlaceOfTheShownOne_data()
    {
        QTest::addColumn<QString>("firstOn");
        QTest::addColumn<QString>("secondOn");
        QTest::addColumn<ProgressHud::Mode>("firstMode");
        QTest::addColumn<bool>("shownFirst"); // the second shown, then made a toast
        QTest::addColumn<bool>("replaced");
        const auto text = ProgressHud::Mode::Text;
        QTest::newRow("same view") << "screen"
                                   << "screen" << text << false << true;
        QTest::newRow("over the view it lies in") << "screen"
                                                  << "navigation" << text << false << true;
        QTest::newRow("over a view inside it") << "navigation"
                                               << "screen" << text << false << true;
        QTest::newRow("shown, then made a toast") << "screen"
                                                  << "navigation" << text << true << true;
        QTest::newRow("a progress overlay stays")
            << "screen"
            << "screen" << ProgressHud::Mode::Indeterminate << false << false;
        QTest::newRow("a view beside it") << "screen"
                                          << "beside" << text << false << false;
    }
    void aNewToastTakesThePlaceOfTheShownOne()
    {
        QFETCH(QString, firstOn);
        QFETCH(QString, secondOn);
        QFETCH(ProgressHud::Mode, firstMode);
        QFETCH(bool, shownFirst);
        QFETCH(bool, replaced);
        Window window;
        window.makeKeyAndVisible();
        auto *navigation = new View(QRectF(0, 0, 320, 480));
        window.addSubview(navigation);
        auto *screen = new View(QRectF(0, 64, 320, 416));
        navigation->addSubview(screen);
        auto *beside = new View(QRectF(0, 0, 320, 64));
        navigation->addSubview(beside);
        const QMap<QString, QWidget *> views {
            {"navigation", navigation}, {"screen", screen}, {"beside", beside}};

        HudLog log;
        QPointer<ProgressHud> first = new ProgressHud(views.value(firstOn));
        first->setMode(firstMode);
        first->setLabelText(QStringLiteral("长按可改名、换图标或删除"));
        first->setDelegate(&log);
        first->setRemoveFromSuperViewOnHide(true);
        first->show(true);
        first->hide(true, 3.0);

        QPointer<ProgressHud> second;
        if (shownFirst) {
            second = ProgressHud::showHud(views.value(secondOn), true);
            QCOMPARE(first->isShowing(), true);
            second->setMode(ProgressHud::Mode::Text);
        } else {
            second = new ProgressHud(views.value(secondOn));
            second->setMode(ProgressHud::Mode::Text);
            second->show(true);
        }
        second->setLabelText(QStringLiteral("当前设备已断开连接"));
        QVERIFY(second->isShowing());
        // Gone at once, not faded out under the new text, and its delegate told so.
        QCOMPARE(first && first->isShowing(), !replaced);
        QCOMPARE(first && first->isVisible(), !replaced);
        QCOMPARE(log.hidden, replaced ? 1 : 0);
        if (replaced)
            QTRY_VERIFY(!first);
        // The new toast keeps its own time.
        QVERIFY(second->isShowing());
    }

    // A toast only tells: the tap it asks for goes through it to the view below. A progress overlay
    // keeps touches off the screen while its work runs. Taps land on the window, where the phone
    // finds the view under the finger.
    void onlyProgressOverlaysTakeTouches_data()
    {
        QTest::addColumn<ProgressHud::Mode>("mode");
        QTest::addColumn<int>("pressed");
        QTest::newRow("toast") << ProgressHud::Mode::Text << 1;
        QTest::newRow("progress overlay") << ProgressHud::Mode::Indeterminate << 0;
    }
    void onlyProgressOverlaysTakeTouches()
    {
        QFETCH(ProgressHud::Mode, mode);
        QFETCH(int, pressed);
        Window window;
        window.makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *button = new Button(QRectF(20, 100, 280, 44));
        window.addSubview(button);
        int taps = 0;
        connect(button, &Button::touchUpInside, this, [&taps] { ++taps; });
        auto *hud = new ProgressHud(&window);
        hud->setMode(mode);
        hud->setLabelText(QStringLiteral("请选择要编辑的净化器"));
        hud->show(false);
        const QPoint at = button->geometry().center();
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(taps, pressed);
        // Turned into the other kind while up, it follows its new kind.
        hud->setMode(
            mode == ProgressHud::Mode::Text ? ProgressHud::Mode::Indeterminate : ProgressHud::Mode::Text);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(taps, 1);
    }

    // A wrapped toast spreads its text evenly over its lines, rather than filling each line and
    // leaving a character or two alone on the last: as many lines as the widest box would take, no
    // line far shorter than the others.
    void toastLinesAreBalanced_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("hostWidth");
        QTest::newRow("offline, short screen") << QStringLiteral("净化器处于离线状态，请稍后再试!") << 320.0;
        QTest::newRow("offline, narrower") << QStringLiteral("净化器处于离线状态，请稍后再试!") << 280.0;
        QTest::newRow("upgrading") << QStringLiteral("机器正在升级中，请稍候！") << 200.0;
        QTest::newRow("three lines") << QStringLiteral(
            "净化器处于离线状态，请稍后再试!净化器处于离线状态，请稍后再试!")
                                     << 320.0;
        QTest::newRow("latin words") << QStringLiteral("The purifier is offline, please try again in a while")
                                     << 320.0;
    }
    void toastLinesAreBalanced()
    {
        QFETCH(QString, text);
        QFETCH(qreal, hostWidth);
        Window window;
        auto *host = new View(QRectF(0, 0, hostWidth, 480));
        window.addSubview(host);
        auto *hud = new ProgressHud(host);
        hud->setMode(ProgressHud::Mode::Text);
        hud->setLabelText(text);
        const QFont font = Font::boldSystemFont(16);
        const QFontMetricsF metrics(font);
        const qreal widest = hostWidth - 2 * 20 - 2 * 20;
        const QStringList drawn = hud->labelLines();
        QCOMPARE(drawn.join(QString()), text);
        // As many lines as filling them to the widest would give.
        int filled = 0;
        {
            QTextLayout layout(text, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++filled)
                line.setLineWidth(widest);
            layout.endLayout();
        }
        QVERIFY(filled > 1);
        QCOMPARE(drawn.size(), filled);
        qreal longest = 0;
        qreal shortest = 1e6;
        for (const QString &line : drawn) {
            const qreal w = metrics.horizontalAdvance(line.trimmed());
            longest = qMax(longest, w);
            shortest = qMin(shortest, w);
        }
        // Spread evenly, the lines differ by about a word at most; the box is no wider than they are.
        const qreal word = metrics.horizontalAdvance(QStringLiteral("offline,"));
        QVERIFY2(longest - shortest <= word, qPrintable(drawn.join(QLatin1Char('|'))));
        QVERIFY(hud->boxRect().width() <= longest + 2 * 20 + 2);
    }

    // The longest fixed toasts read whole: as wide as they need up to the screen less its margins,
    // wrapped beyond that, never cut short.
    void toastShowsItsWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("offline") << QStringLiteral("净化器处于离线状态，请稍后再试!");
        QTest::newRow("registration failed") << QStringLiteral("应用Id注册失败");
        QTest::newRow("no purifier for the timer") << QStringLiteral("未选择净化器，无法设置定时");
        QTest::newRow("twice the offline text")
            << QStringLiteral("净化器处于离线状态，请稍后再试!净化器处于离线状态，请稍后再试!");
        QTest::newRow("latin words") << QStringLiteral(
            "The purifier is offline, please try again in a while");
    }
    void toastShowsItsWholeText()
    {
        QFETCH(QString, text);
        Window window;
        auto *hud = new ProgressHud(&window);
        hud->setMode(ProgressHud::Mode::Text);
        hud->setLabelText(text);
        const qreal margin = 20, padding = 20;
        const qreal widest = window.width() - 2 * margin - 2 * padding;
        const QFontMetricsF metrics(Font::boldSystemFont(16));
        const QStringList drawn = hud->labelLines();
        QCOMPARE(drawn.join(QString()), text);
        QCOMPARE(drawn.size() == 1, metrics.horizontalAdvance(text) <= widest);
        const QRectF box = hud->boxRect();
        QVERIFY(box.left() >= margin && box.right() <= window.width() - margin);
        for (const QString &line : drawn)
            QVERIFY2(
                metrics.horizontalAdvance(line.trimmed()) <= box.width() - 2 * padding, qPrintable(line));
        // A short text gets a box of its own size, not one as wide as the screen.
        if (drawn.size() == 1)
            QVERIFY(box.width() <= metrics.horizontalAdvance(text) + 2 * padding + 2);
        // Every line is drawn: the box grows by one line's height per line.
        hud->setLabelText(QStringLiteral("x"));
        QVERIFY(qAbs(hud->boxRect().height() + (drawn.size() - 1) * metrics.height() - box.height()) <= 1);
    }

    void progressHudBoxHoldsSpinnerAndText()
    {
        Window window;
        auto *hud = new ProgressHud(&window);
        hud->setLabelText(QStringLiteral("正在加载中..."));
        const QRectF withSpinner = hud->boxRect();
        hud->setMode(ProgressHud::Mode::Text);
        const QRectF textOnly = hud->boxRect();
        QVERIFY(withSpinner.height() > textOnly.height() + 30);
        const QPointF offCentre = textOnly.center() - QRectF(window.rect()).center();
        QVERIFY(qAbs(offCentre.x()) <= 0.5 && qAbs(offCentre.y()) <= 0.5);
    }

    void hideHudFindsTheOverlayOfAView()
    {
        Window window;
        QVERIFY(!ProgressHud::hideHud(&window, false));
        QPointer<ProgressHud> hud = ProgressHud::showHud(&window, false);
        QCOMPARE(ProgressHud::hudForView(&window), hud.data());
        QVERIFY(ProgressHud::hideHud(&window, false));
        QTRY_VERIFY(!hud);
    }
};

QTEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
