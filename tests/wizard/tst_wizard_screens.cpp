// Every text, picture and key of the wizard's step, retry, failure and no-network screens, on a short,
// a tall and a wide tall phone: fonts by the 2-point rule, positions as the relations the layout
// states (measured labels at x 15 within 290 points, stacked under or over their neighbours; keys at
// y 356 or 444).
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Settings.h"
#include "platform/Storyboard.h"
#include "platform/ViewController.h"
#include "core/ui/ScreenMoves.h"

#include <QTest>
#include <limits>
#include <memory>

namespace {

// kLight and kDark are the only text colours in the tables; key titles are always kDark, which
// layout() checks without a column for it.
const QColor kLight(181, 181, 181);
const QColor kDark(102, 102, 102);

// Where a view stands: at a y (one for each screen height), or `gap` points under or over another view.
struct Place
{
    enum Kind { At, Under, Over } kind = At;
    // Object name of the neighbour, used with Under and Over; it must be a direct child of the
    // same screen. The two y values below count only for At.
    QString other;
    qreal gap = 0;
    qreal shortY = 0;
    qreal tallY = 0;
};

// Leaving out tallY, or passing a negative one, means the same y on both heights: at(10) is 10 and
// 10, while at(140, 184) differs.
Place at(qreal y, qreal tallY = -1)
{
    return {Place::At, {}, 0, y, tallY < 0 ? y : tallY};
}
// The top edge lies gap points below the neighbour's bottom edge. With a picture at 130 that is 97
// high, under("imageView", 20) means y 247.
Place under(const QString &other, qreal gap)
{
    return {Place::Under, other, gap};
}
// The bottom edge lies gap points above the neighbour's top edge, so a taller text grows upwards.
// With keys at 356, over("btnYES", 5) ends at 351.
Place over(const QString &other, qreal gap)
{
    return {Place::Over, other, gap};
}

// One view of a screen: a label (text, short font size, colour), a key (title, left or right) or a
// picture (name, size).
struct Item
{
    enum Kind { Text, Key, Picture } kind;
    QString name;
    QString content;
    // Pixel size on a short phone; layout() expects 2 more on a tall one.
    int shortSize = 0;
    QColor colour;
    // Not used for keys, whose position follows from left and the screen height alone.
    Place place;
    bool left = false;
    QSizeF size;
};

// The initialisers are positional here and in key() and picture(), so a new field in Item has to
// be added to all three in the same place.
Item text(const QString &name, const QString &content, int shortSize, const QColor &colour, Place place)
{
    return {Item::Text, name, content, shortSize, colour, place, false, {}};
}
Item key(const QString &name, const QString &title, bool left)
{
    return {Item::Key, name, title, 0, {}, {}, left, {}};
}
Item picture(const QString &name, const QString &image, Place place, QSizeF size)
{
    return {Item::Picture, name, image, 0, {}, place, false, size};
}

const QString kUnplug = QStringLiteral("拔掉沁澜宝空气净化器的插头");
const QString kWait = QStringLiteral("等待15S,\n将沁澜宝空气净化器重新插入电源");
const QString kLongPress = QStringLiteral("长按Wi-Fi键(或长按遥控器Wi-Fi键)直至听到\"叮咚\"的声音提示后松开按键.");

// Header, title and picture stack downwards from the top, while question and instruction stack
// upwards from the keys. The order of the list is the order in which the screen must add its
// views. An item may refer to one further down, as label3 does to label4, because the frames are
// read from a finished screen.
QList<Item> questionStep(const QString &header, const QString &title, const QString &image,
    const QString &instruction, const QString &question)
{
    return {text("label1", header, 13, kLight, at(10)), text("label2", title, 18, kDark, under("label1", 20)),
        picture("imageView", image, under("label2", 20), {320, 200}),
        text("label3", instruction, 14, kLight, over("label4", 5)),
        text("label4", question, 14, kLight, over("btnYES", 5)), key("btnNO", "否", true),
        key("btnYES", "是", false)};
}

QList<Item> oneButtonStep(const QString &header, const QString &image, const QString &instruction,
    const QString &title = QStringLiteral("下一步"))
{
    return {text("label1", header, 13, kLight, at(10)),
        picture("imageView", image, under("label1", 20), {320, 200}), key("btnNext", title, false),
        text("label2", instruction, 14, kDark, over("btnNext", 20))};
}

struct Screen
{
    QString className;
    QList<Item> items;
};

// Expected contents of eleven screens, written out by hand and not read from the screens' own
// code. The help line of the failure screen has to agree with the telephone override set in
// layout().
QList<Screen> screens()
{
    const Item failPicture = picture("imageView", "connect_fail", at(130), {97, 97});
    return {
        {"Step_2_ViewController",
            questionStep("步骤2 (共3步)", "开启沁澜宝空气净化器", "image_light",
                "请将沁澜宝空气净化器放置到家庭无线路由器附近接入电源,并按下电源键开启空气净化器.",
                "您的空气净化器是否已开启?")},
        {"Step_3_ViewController",
            questionStep("步骤3 (共3步)", "确认沁澜宝空气净化器Wi-Fi连接", "image_wifi_light", kLongPress,
                "Wi-Fi指示灯是否进入快闪状态?")},
        {"Step_2_1_ViewController", oneButtonStep("步骤1 (共2步)", "image_plug_out", kUnplug)},
        {"Step_2_2_ViewController", oneButtonStep("步骤2 (共2步)", "image_plug_in", kWait)},
        {"Step_3_1_ViewController", oneButtonStep("步骤1 (共3步)", "image_plug_out", kUnplug)},
        {"Step_3_2_ViewController", oneButtonStep("步骤2 (共3步)", "image_plug_in", kWait)},
        {"Step_3_3_ViewController", oneButtonStep("步骤3 (共3步)", "image_wifi_light", kLongPress, "完成")},
        {"SConnectRetryViewController",
            {failPicture,
                text("label1",
                    " 增加沁澜宝空气净化器失败!\n\n若需要再试一次,请长按净化器 Wi-Fi 键直到听到 \"叮咚\" 的声音后松开按键",
                    16, kLight, under("imageView", 20)),
                key("btnNO", "否", true), key("btnYES", "是", false),
                text("label2", "是否再试一次?", 14, kDark, over("btnYES", 20))}},
        {"SConnectFailViewController",
            {failPicture, text("label1", "您未能成功连接沁澜宝空气净化器", 16, kLight, under("imageView", 20)),
                key("btnNO", "否", true), key("btnYES", "是", false),
                text("label2", "是否拨打此号码?", 14, kDark, over("btnYES", 20)),
                text("label3", "如需帮助请致电:4000000000", 16, kDark, under("label1", 20))}},
        {"NoNetworkViewController",
            {text("label1", "系统检测到您的手机还没有连接到任何Wi-Fi网络.", 18, kDark, at(140, 184)),
                key("btnNO", "否", true), key("btnYES", "是", false),
                text("label2", "返回列表请选择[否].", 14, kLight, over("btnYES", 20)),
                text("label3", "前往设置(查看)网络设置 , 请选择[是];", 14, kLight, over("label2", 20))}},
        {"NoNetworkPromptViewController",
            {text("label2", "选择家庭Wi-Fi", 20, kDark, at(20)),
                picture("imageView", "prompt_page", under("label2", 20), {320, 338})}},
    };
}

struct Profile
{
    const char *name;
    int width;
    int height;
    // Stated for each profile, not worked out, so the test does not repeat the rule it checks.
    // Height in pixels is not what counts: 1800 is more than 1136, but 1800 / 1080 is about 1.67
    // and short, while 1136 / 640 is 1.775 and tall.
    bool tall;
};

const Profile kProfiles[] = {
    {"short", 640, 960, false},
    {"tall", 640, 1136, true},
    // Wider than the design: the layout stays at the left, nothing is centred or stretched.
    {"wide tall", 750, 1334, true},
    {"1080 wide short", 1080, 1800, false},
};

} // namespace

// Needed to hand a whole item list to layout() as one column, since QFETCH reads it back from a
// typed slot.
Q_DECLARE_METATYPE(QList<Item>)

class TestWizardScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The overrides are static and outlive a row, so they are cleared after each one, also when a
    // check has ended it early.
    void cleanup() { Settings::clearOverrides(); }

    // Eleven screens on four profiles make 44 rows, named by class and profile, for example
    // "Step_2_1_ViewController tall".
    void layout_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("tall");
        QTest::addColumn<QList<Item>>("items");
        for (const Profile &profile : kProfiles) {
            for (const Screen &screen : screens())
                QTest::addRow("%s %s", qPrintable(screen.className), profile.name)
                    << screen.className << profile.width << profile.height << profile.tall << screen.items;
        }
    }

    void layout()
    {
        QFETCH(QString, className);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, tall);
        QFETCH(QList<Item>, items);
        // Size and telephone number must be set before the screen is instantiated, as its fonts,
        // positions and help text depend on them.
        Settings::setOverride(QStringLiteral("screen/width"), width);
        Settings::setOverride(QStringLiteral("screen/height"), height);
        Settings::setOverride(QStringLiteral("support/telephone"), QStringLiteral("4000000000"));

        // Made as the wizard makes it: by class name through the storyboard registry.
        std::unique_ptr<ViewController> screen(ScreenMoves::instantiate(className));
        QVERIFY(screen);
        View *root = screen->view();
        QCOMPARE(screen->title(), QStringLiteral("Wi-Fi设置"));

        const qreal keyY = tall ? 444 : 356;
        QStringList order;
        for (const Item &item : items) {
            // Looks among direct children only, so a view of the same name deeper inside another
            // one cannot stand in for a missing one.
            auto *view = root->findChild<View *>(item.name, Qt::FindDirectChildrenOnly);
            QVERIFY2(view, qPrintable(item.name));
            const QRectF frame = view->frame();
            switch (item.kind) {
            case Item::Text: {
                auto *label = qobject_cast<Label *>(view);
                QVERIFY(label);
                QCOMPARE(label->text(), item.content);
                QCOMPARE(label->font().pixelSize(), tall ? item.shortSize + 2 : item.shortSize);
                QCOMPARE(label->font().family(), Font::named(QStringLiteral("Helvetica"), 14).family());
                QCOMPARE(label->textColor(), item.colour);
                QCOMPARE(label->numberOfLines(), 0);
                // Measured within 290 points, and big enough to show all of it.
                const QSizeF measured = Label::measure(
                    item.content, label->font(), QSizeF(290, std::numeric_limits<qreal>::max()));
                QCOMPARE(frame.x(), 15.0);
                // Allows for rounding up to a whole point and no more: for a measured 201.3 a
                // width of 202 passes, 201 would cut the text and 203 is too wide. The height
                // below follows the same rule.
                QVERIFY2(frame.width() >= measured.width() && frame.width() < measured.width() + 1,
                    qPrintable(QStringLiteral("%1: %2 for %3").arg(item.name).arg(frame.width()).arg(measured.width())));
                QVERIFY2(frame.height() >= measured.height() && frame.height() < measured.height() + 1,
                    qPrintable(item.name));
                QVERIFY(frame.width() <= 290);
                break;
            }
            case Item::Key: {
                auto *button = qobject_cast<Button *>(view);
                QVERIFY(button);
                QCOMPARE(button->title(), item.content);
                QCOMPARE(button->titleColor(), kDark);
                QCOMPARE(button->backgroundImage().name(), QStringLiteral("prompt_btn"));
                // Both keys keep 15 points from the edge of a 320-point layout: the left one spans
                // 15 to 115, the right one 205 to 305.
                QCOMPARE(frame, QRectF(item.left ? 15 : 205, keyY, 100, 40));
                break;
            }
            case Item::Picture: {
                auto *image = qobject_cast<ImageView *>(view);
                QVERIFY(image);
                QCOMPARE(image->image().name(), item.content);
                // The name is only what was asked for; this makes sure that a picture was really
                // loaded under it.
                QVERIFY2(!image->image().isNull(), qPrintable(item.content));
                // A full-width picture starts at 0 and a 97-point one is centred: (320 - 97) / 2
                // is 111.5, so both 111 and 112 are accepted below.
                QCOMPARE(frame.size(), item.size);
                // 111.5 lands on a whole point.
                QVERIFY(qAbs(frame.x() - (item.size.width() == 320 ? 0 : 111.5)) <= 0.5);
                break;
            }
            }
            // The whole frame of a key has already been compared in its case above, so only texts
            // and pictures are left to place.
            if (item.kind != Item::Key) {
                const Place &place = item.place;
                // The neighbour's frame is taken from the live screen, not from the table, because
                // the height of a text depends on the font in use.
                const QRectF other = place.other.isEmpty()
                    ? QRectF()
                    : root->findChild<View *>(place.other, Qt::FindDirectChildrenOnly)->frame();
                switch (place.kind) {
                case Place::At:
                    QCOMPARE(frame.y(), tall ? place.tallY : place.shortY);
                    break;
                case Place::Under:
                    QCOMPARE(frame.y(), other.bottom() + place.gap);
                    break;
                case Place::Over:
                    // QRectF::bottom() is y plus height, without the one-off of the integer QRect,
                    // so the gap compares directly.
                    QCOMPARE(frame.bottom(), other.y() - place.gap);
                    break;
                }
            }
            order << item.name;
        }
        // The screen shows these views and no others, added in the order of the layout table.
        QStringList added;
        // children() lists objects in the order they were added, and the cast leaves out helpers
        // that are not views. An extra, missing or swapped view therefore shows up as a difference
        // between the two lists.
        for (QObject *child : root->children()) {
            if (qobject_cast<View *>(child))
                added << child->objectName();
        }
        QCOMPARE(added, order);
    }
};

QTEST_MAIN(TestWizardScreens)
#include "tst_wizard_screens.moc"
