/*
 * Checks the two alert cards, FDAlertView and CustomAlertView, by building them with known texts
 * and comparing their frames, drawn pixels and reported button indices with values worked out
 * separately. Tests that show a card first make a Screen, whose root view becomes the card's host,
 * and pass a Pressed object as delegate to collect the indices. A press is followed to its end:
 * the delegate is told, the card closes, and it is deleted later from the event loop. QPointers to
 * the cards tell closed from deleted.
 */
#include "TextInk.h"
#include "core/ui/CustomAlertView.h"
#include "core/ui/FDAlertView.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/TimeSource.h"
#include "platform/Window.h"

#include <QPointer>
#include <QTest>

namespace {

// Serves as delegate for both kinds of card. Indices pile up in the order of the presses, so a
// test can use one log for several cards and compare the whole list.
class Pressed : public QObject, public FDAlertViewDelegate, public CustomAlertViewDelegate
{
public:
    QList<int> indices;
    // Filled only by CustomAlertView's callback, with one entry per call.
    QList<bool> stillAlive;
    QPointer<QObject> watched;
    void alertView(FDAlertView *, int index) override { indices << index; }
    void CustomalertView(CustomAlertView *alert, int index) override
    {
        indices << index;
        // The alert is still whole while its delegate runs.
        stillAlive << (alert && alert->titleLabel());
    }
};

// Clicks through Qt's event delivery, so a button that takes no touches is really tested as such,
// unlike a direct call to buttonWithPressed(). The widget must not be null.
void tap(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Integer frames put an odd-sized view half a point off the exact centre.
bool nearlyAt(const QPointF &a, const QPointF &b)
{
    // A view 101 wide centred in 320 would start at 109.5. Put at 109 or 110, its centre is 159.5
    // or 160.5, half a point from 160.
    return qAbs(a.x() - b.x()) <= 0.5 && qAbs(a.y() - b.y()) <= 0.5;
}

// Returns the first button with that title, or null if there is none. Callers use the result
// unchecked, so the title must be one the card was built with.
Button *buttonTitled(const QList<Button *> &buttons, const QString &title)
{
    for (Button *b : buttons) {
        if (b->title() == title)
            return b;
    }
    return nullptr;
}

// The colour a key's title is drawn in: the pixel of the key, as the card draws it, that stands
// out most from the white card (the strokes' cores; their edges blend into the white).
QColor inkOf(FDAlertView *alert, Button *key)
{
    // The area is cut out of the card rather than grabbed from the key, so the card's white lies
    // behind the strokes. The key's geometry is in its parent's coordinates, so the key must be a
    // direct child of the content view.
    const QImage drawn = alert->contentView()->grab(key->geometry()).toImage();
    int ink = 0;
    QColor darkest = Qt::white;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            // Measures the distance from white, summed over the channels: white gives 0, and steel
            // blue (70, 130, 180) gives 765 - 380 = 385. A key with nothing drawn on it leaves the
            // result white.
            if (3 * 255 - c.red() - c.green() - c.blue() > ink) {
                ink = 3 * 255 - c.red() - c.green() - c.blue();
                darkest = c;
            }
        }
    }
    return darkest;
}

bool nearlyColour(const QColor &a, const QColor &b)
{
    // Eight steps a channel allow for rendering differences but not for fading: steel blue at half
    // strength on white has red near 162 instead of 70.
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 && qAbs(a.blue() - b.blue()) <= 8;
}

// A window with a root view, as the key window the card goes into.
struct Screen
{
    Window window;
    View *root = new View(QRectF(0, 0, 320, 568));
    Screen()
    {
        window.addSubview(root);
        window.makeKeyAndVisible();
    }
};

} // namespace

class TestAlertCards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Shortens the kit's timed work so the waits of 30 to 50 ms in the tests are enough. The scale
    // is shared by the process, hence the reset at the end.
    void initTestCase() { TimeSource::setScale(0.05); }
    void cleanupTestCase() { TimeSource::setScale(1.0); }

    void twoButtonsShareTheCardWidth()
    {
        Screen screen;
        auto *alert = new FDAlertView(QStringLiteral("版本更新"), Image(), QStringLiteral("发现新版本"),
            nullptr, {QStringLiteral("取消"), QStringLiteral("更新")});
        // The alert takes the size of the root view before it is shown. The card is 280 wide, so
        // two buttons get 140 each.
        QCOMPARE(alert->frame(), QRectF(0, 0, 320, 568));
        QCOMPARE(alert->cardWidth(), 280.0);
        QCOMPARE(alert->contentView()->width(), 280);
        const QList<Button *> buttons = alert->buttonArray();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(0)->frame().size(), QSizeF(140, 44));
        QCOMPARE(buttons.at(1)->frame().x(), 140.0);
        // One vertical separator, at x 140 beside the first button.
        bool vertical = false;
        // Only the card's direct children are searched, so a view inside a button can't pass for
        // the separator.
        for (View *v : alert->contentView()->findChildren<View *>(Qt::FindDirectChildrenOnly)) {
            if (v->frame() == QRectF(140, buttons.at(0)->frame().y(), 1, 44))
                vertical = true;
        }
        QVERIFY(vertical);
        QCOMPARE(buttons.at(1)->currentTitleColor(), QColor(0, 122, 255));
        // This card is neither shown nor pressed, so the closing that deletes other cards never
        // happens and the test deletes it itself.
        delete alert;
    }

    void cardHeight_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // Tells whether a title label should exist. An empty title and "upTitle" both give none,
        // but only the empty one also takes away the band's height.
        QTest::addColumn<bool>("titleLine");
        QTest::newRow("title and message")
            << QStringLiteral("版本信息") << QStringLiteral("当前版本 1.0") << true;
        QTest::newRow("empty title: no band") << QString() << QStringLiteral("当前版本 1.0") << false;
        QTest::newRow("notice: blank band one line high")
            << QStringLiteral("upTitle") << QStringLiteral("已是最新版本") << false;
        QTest::newRow("long message wraps and grows the card")
            << QStringLiteral("固件更新")
            << QStringLiteral("检测到新的固件版本，更新过程中请不要关闭净化器的电源，也不要退出本应用，更新大"
                              "约需要三分钟。")
            << true;
    }

    void cardHeight()
    {
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, titleLine);
        FDAlertView alert(title, Image(), message, nullptr, {QStringLiteral("关闭"), QStringLiteral("更新")});
        QCOMPARE(alert.titleLabel() != nullptr, titleLine);
        const qreal band = alert.titleView()->height();
        // The width of 245 is the card's 280 less 35, the room a title has to wrap in.
        const qreal oneLine = std::ceil(
            Label::measure(QStringLiteral("upTitle"), Font::systemFont(14), QSizeF(245, 2000)).height());
        if (title.isEmpty())
            QCOMPARE(band, 0.0);
        else
            QVERIFY(band >= oneLine);
        const QRectF messageFrame = alert.messageLabel()->frame();
        // There is a gap of 20 above the band and another below it, so with an empty title the
        // message starts at 40. Margins of 30 on both sides leave it 220 wide.
        QCOMPARE(messageFrame.y(), 20 + band + 20);
        QCOMPARE(messageFrame.x(), 30.0);
        QCOMPARE(messageFrame.width(), 280.0 - 60);
        const qreal lineHeight = std::ceil(
            Label::measure(QStringLiteral("版"), Font::systemFont(16), QSizeF(220, 2000)).height());
        // Only the long row has more than 30 characters. It must fill at least two lines with the
        // spacing of 5 between them.
        if (message.size() > 30)
            QVERIFY(messageFrame.height() >= 2 * lineHeight + 5);
        // The blocks as the card's rules measure them, not as read back from the card.
        const qreal titleHeight = title.isEmpty()
            ? 0
            : std::ceil(Label::measure(title, Font::systemFont(14), QSizeF(280 - 35, 2000)).height());
        const qreal messageHeight = std::ceil(
            Label::measure(message, Font::systemFont(16), QSizeF(220, 2000), Label::LineBreak::WordWrap, 5)
                .height());
        QCOMPARE(band, titleHeight);
        QCOMPARE(messageFrame.height(), messageHeight);
        // The sum is the top gap, the title, the message with its gap of 20, and 65 for the rest.
        // With no title and a message 20 high, the card is 20 + 0 + 40 + 65 = 125.
        QCOMPARE(alert.cardHeight(), 20 + titleHeight + (messageHeight + 20) + 65);
        // The widget's height is an integer, so this holds exactly only because the text heights
        // are rounded up to whole numbers.
        QCOMPARE(qreal(alert.contentView()->height()), alert.cardHeight());
        QVERIFY(nearlyAt(alert.contentView()->center(), QRectF(alert.rect()).center()));
    }

    // The title "upTitle" turns the card into a notice: "更新" is drawn but dead, while "关闭" works
    // as usual.
    void noticeUpdateButtonCannotBePressed()
    {
        Screen screen;
        Pressed log;
        QPointer<FDAlertView> alert = new FDAlertView(QStringLiteral("upTitle"), Image(),
            QStringLiteral("1.0"), &log, {QStringLiteral("关闭"), QStringLiteral("更新")});
        alert->show();
        QCOMPARE(alert->parentWidget(), screen.root);
        Button *update = buttonTitled(alert->buttonArray(), QStringLiteral("更新"));
        Button *close = buttonTitled(alert->buttonArray(), QStringLiteral("关闭"));
        QCOMPARE(update->titleColor(), QColor(70, 130, 180));
        QVERIFY(!update->isUserInteractionEnabled());
        // Drawn in its own steel blue at full strength, not faded, beside the system blue of "关闭".
        QTest::qWait(50);
        const QColor updateInk = inkOf(alert, update);
        QVERIFY2(nearlyColour(updateInk, QColor(70, 130, 180)), qPrintable(updateInk.name()));
        QVERIFY2(
            nearlyColour(inkOf(alert, close), QColor(0, 122, 255)), qPrintable(inkOf(alert, close).name()));
        QTest::qWait(50);
        // The dead button must neither report nor close the card. The next tap looks its button up
        // on the same alert, so the alert has to be there still.
        tap(update);
        QVERIFY(log.indices.isEmpty());
        tap(buttonTitled(alert->buttonArray(), QStringLiteral("关闭")));
        QCOMPARE(log.indices, QList<int> {0});
        // Closed at once, deleted only after the press has unwound.
        QVERIFY(alert);
        QVERIFY(!alert->isVisible());
        // QTRY_VERIFY runs the event loop while it polls, which lets the postponed deletion
        // happen. A plain QVERIFY would look too early.
        QTRY_VERIFY(!alert);
    }

    // The index reported is that of the first button with the same title, so A, B, A report 0, 1,
    // 0. Titles on one card should differ if the delegate has to tell them apart.
    void indicesFollowTheFirstEqualTitle()
    {
        Screen screen;
        Pressed log;
        auto *alert = new FDAlertView(QStringLiteral("t"), Image(), QStringLiteral("m"), &log,
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")});
        alert->show();
        QTest::qWait(50);
        tap(alert->buttonArray().at(1));
        QCOMPARE(log.indices, QList<int> {1});
        // The first press closed its card, so the second "A" needs a new one.
        alert = new FDAlertView(QStringLiteral("t"), Image(), QStringLiteral("m"), &log,
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")});
        alert->show();
        QTest::qWait(50);
        // Both "A" buttons sit in the first slot and report 0.
        QCOMPARE(alert->buttonArray().at(2)->frame().x(), 0.0);
        // The handler is called directly because two buttons lie in the same place, and a click
        // there could not choose between them.
        alert->buttonWithPressed(alert->buttonArray().at(2));
        // The log holds the presses on both cards. The inner parentheses keep the macro from
        // splitting the list at its comma.
        QCOMPARE(log.indices, (QList<int> {1, 0}));
    }

    void aGoneDelegateOnlyCloses()
    {
        Screen screen;
        auto *log = new Pressed;
        QPointer<FDAlertView> alert = new FDAlertView(
            QStringLiteral("t"), Image(), QStringLiteral("m"), log, {QStringLiteral("关闭")});
        alert->show();
        // The delegate goes while the card is up. The press that follows must not reach the
        // deleted object, yet must still close and delete the card.
        delete log;
        alert->buttonWithPressed(alert->buttonArray().first());
        QTRY_VERIFY(!alert);
    }

    void iconSitsBesideTheTitle()
    {
        FDAlertView alert(QStringLiteral("提示"), Image::filled(Qt::red, QSizeF(40, 40)), QStringLiteral("m"),
            nullptr, {QStringLiteral("OK")});
        QVERIFY(alert.iconImageView());
        // The 40 by 40 image is scaled into a 20 by 20 frame. The title starts 5 beyond it, at 25,
        // and the band is never lower than the icon.
        QCOMPARE(alert.iconImageView()->frame(), QRectF(0, 0, 20, 20));
        QCOMPARE(alert.titleLabel()->frame().x(), 25.0);
        QCOMPARE(alert.titleView()->height(), qMax(20, alert.titleLabel()->height()));
    }

    void showingStopsWhatTheHostWasAnimating()
    {
        Screen screen;
        auto *spinner = new ImageView(screen.root);
        spinner->setAnimationImages({Image::filled(Qt::red), Image::filled(Qt::blue)});
        spinner->startAnimating();
        auto *alert = new FDAlertView(
            QStringLiteral("t"), Image(), QStringLiteral("m"), nullptr, {QStringLiteral("OK")});
        alert->show();
        QVERIFY(!spinner->isAnimating());
        // The card has to be the last subview, as that one is drawn over its siblings.
        QCOMPARE(screen.root->subviews().last(), alert);
    }

    void withoutKeyWindowNothingIsShown()
    {
        // Checks the precondition first: with a key window left from another test, the card would
        // find a host and the last check would fail for the wrong reason.
        QVERIFY(!Window::keyWindow());
        FDAlertView alert(QStringLiteral("t"), Image(), QStringLiteral("m"), nullptr, {QStringLiteral("OK")});
        alert.show();
        QVERIFY(!alert.parentWidget());
    }

    // A card lays each of its texts out in the text's own direction (that of its first strong
    // character): the Latin word after an Arabic name stays on that name's left.
    void cardTextsLayOutInTheirOwnDirection_data()
    {
        QTest::addColumn<bool>("custom");
        QTest::addColumn<bool>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rightToLeft");
        // Both texts mix the two scripts, because the base direction shows in the order of the
        // runs. Only the first strong character differs in kind.
        const QString arabic = QStringLiteral("غرفة المعيشة Pro");
        const QString latin = QStringLiteral("Study غرفة 2");
        // Two kinds of card, two places for the text and two texts make eight rows, named like
        // "custom card title, Arabic first".
        for (const bool custom : {true, false}) {
            for (const bool title : {true, false}) {
                const char *card = custom ? "custom card" : "card";
                const char *part = title ? "title" : "message";
                QTest::addRow("%s %s, Arabic first", card, part) << custom << title << arabic << true;
                QTest::addRow("%s %s, Latin first", card, part) << custom << title << latin << false;
            }
        }
    }
    void cardTextsLayOutInTheirOwnDirection()
    {
        QFETCH(bool, custom);
        QFETCH(bool, title);
        QFETCH(QString, text);
        QFETCH(bool, rightToLeft);
        Screen screen;
        const QString other = QStringLiteral("提示");
        // Holds either kind of card through their common base, so the checks and the deletion
        // below are written once.
        QPointer<View> card;
        Label *label = nullptr;
        if (custom) {
            auto *alert = new CustomAlertView(title ? text : other, title ? other : text,
                QStringLiteral("取消"), QString(), nullptr, screen.root);
            label = title ? alert->titleLabel() : alert->messageLabel();
            card = alert;
        } else {
            auto *alert = new FDAlertView(
                title ? text : other, Image(), title ? other : text, nullptr, {QStringLiteral("确定")});
            label = title ? alert->titleLabel() : alert->messageLabel();
            card = alert;
        }
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QVERIFY(TextInk::laidOutIn(label->grab().toImage(), QRect(), text, label->font(),
            rightToLeft ? Qt::RightToLeft : Qt::LeftToRight));
        // Neither card is pressed, so neither closes itself. The label belongs to the card and
        // can't be used after this.
        delete card;
    }

    void customAlertButtons_data()
    {
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("other");
        // The height beyond the two texts: 140 whenever there is an "other" button, even alone,
        // and 100 with cancel only.
        QTest::addColumn<int>("extraHeight");
        // Chooses the button to press as well as the index to expect: 0 for cancel, 1 for other.
        // The other button reports 1 even when it is alone.
        QTest::addColumn<int>("pressedIndex");
        QTest::newRow("both, other pressed") << QStringLiteral("取消") << QStringLiteral("确定") << 140 << 1;
        QTest::newRow("cancel only") << QStringLiteral("取消") << QString() << 100 << 0;
        QTest::newRow("other only keeps its place") << QString() << QStringLiteral("确定") << 140 << 1;
    }

    void customAlertButtons()
    {
        QFETCH(QString, cancel);
        QFETCH(QString, other);
        QFETCH(int, extraHeight);
        QFETCH(int, pressedIndex);
        Screen screen;
        Pressed log;
        QPointer<CustomAlertView> alert = new CustomAlertView(
            QStringLiteral("提示"), QStringLiteral("网络连接失败"), cancel, other, &log, screen.root);
        const qreal th = Label::measure(
            QStringLiteral("提示"), Font::boldSystemFont(18), QSizeF(180, 1000), Label::LineBreak::CharWrap)
                             .height();
        const qreal mh = Label::measure(QStringLiteral("网络连接失败"), Font::systemFont(16),
            QSizeF(200, 1000), Label::LineBreak::CharWrap)
                             .height();
        // The sum stays unrounded, since rounding comes only after an offset is added. If it is
        // 40.4, the card is qRound(180.4) = 180 high and the other button sits at qRound(130.4) =
        // 130.
        const qreal h = th + mh;
        QCOMPARE(alert->width(), 240);
        QCOMPARE(alert->height(), qRound(h + extraHeight));
        // An empty title means no button at all, so the accessor gives null rather than a hidden
        // button.
        QCOMPARE(alert->cancelButton() != nullptr, !cancel.isEmpty());
        if (alert->otherButton())
            QCOMPARE(alert->otherButton()->frame(), QRectF(20, qRound(h + 90), 200, 40));
        // The label's own y stands on both sides, so only x is tested: 120, half the card's width
        // of 240.
        QVERIFY(nearlyAt(alert->titleLabel()->center(), QPointF(120, alert->titleLabel()->center().y())));
        QVERIFY(nearlyAt(alert->center(), QRectF(screen.root->geometry()).center()));
        alert->alertShow();
        // Showing the card dims its host view, and the press must bring the host back to 1.0.
        // Otherwise the screen beneath would stay faded once the card has gone.
        QCOMPARE(screen.root->alpha(), 0.8);
        Button *pressed = pressedIndex == 0 ? alert->cancelButton() : alert->otherButton();
        QTest::qWait(30);
        tap(pressed);
        QCOMPARE(log.indices, QList<int> {pressedIndex});
        // One entry means the delegate was called once, and true that the card and its title label
        // were still there during the call.
        QCOMPARE(log.stillAlive, QList<bool> {true});
        QCOMPARE(screen.root->alpha(), 1.0);
        QTRY_VERIFY(!alert);
    }
};

QTEST_MAIN(TestAlertCards)
#include "tst_alertcards.moc"
