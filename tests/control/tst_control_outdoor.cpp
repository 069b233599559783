// The control screen's outdoor side: the city bubble, the city's air-quality band and source, and the
// firmware-information reply that may move the purifier to another city and sets the update badge.
#include "ControlFixture.h"
#include "ScriptedCloud.h"

#include "SimPurifier.h"
#include "core/link/SocketManager.h"
#include "core/model/Machine.h"
#include "core/model/MachineVersionBean.h"
#include "core/ui/UILabelStringFrame.h"
#include "platform/BarButtonItem.h"
#include "platform/Button.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/Settings.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Stores a record with an upType no scripted reply uses. A later look then tells three outcomes
// apart: the marker is still there, it was cleared, or a reply's record took its place.
void setMarker(AppDelegate *app)
{
    auto marker = std::make_shared<MachineVersionBean>();
    marker->setUpType(QStringLiteral("marker"));
    app->setMachineVersion(marker);
}

// "none", "marker" (untouched) or the stored record's upType.
QString versionState(AppDelegate *app)
{
    const MachineVersionBeanPtr v = app->machineVersion();
    return v ? v->upType() : QStringLiteral("none");
}

// Looks the key up afresh on each call, because a firmware reply may put a new one in the bar. A
// custom view that is no Button gives an empty name.
QString menuPicture(NewMainViewController *s)
{
    auto *button = qobject_cast<Button *>(s->navigationItem()->rightBarButtonItem()->customView());
    return button ? button->backgroundImage(Button::Normal).name() : QString();
}

// What the outdoor half shows: rank text (or "hidden"), face and the bubble's city.
QString outdoorState(NewMainViewController *s)
{
    // Joins both parts with a bar so that one comparison covers them: a rank of 优 in 广州 reads
    // 优|广州, and a place that is not known reads hidden|未知.
    const OutdoorAirPanel &o = s->outdoor();
    const QString rank
        = o.outdoorAirRankLabel()->isHidden() ? QStringLiteral("hidden") : o.outdoorAirRankLabel()->text();
    return rank + QLatin1Char('|') + o.airRankLocLabel()->text();
}

// Builds the reply with the figure as a text, not a number: for 广州 and 30 it is
// {"c":0,"d":{"aqi":"30"},"m":"广州"}.
QByteArray aqiReply(const QString &city, int aqi)
{
    return QJsonDocument(
        QJsonObject {{"c", 0}, {"m", city}, {"d", QJsonObject {{"aqi", QString::number(aqi)}}}})
        .toJson(QJsonDocument::Compact);
}
} // namespace

// Some tests let the simulated cloud answer by itself; the others put a ScriptedCloud in its
// place, whose answers marked true are held until release() names their path. That makes the order
// of replies part of the test. The scripted cloud must be listening and its port set before the
// screen opens, because opening sends the first requests.
class TstControlOutdoor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bubble_data();
    void bubble();
    void outdoorViews();
    void aqiSource_data();
    void aqiSource();
    void firmwareFromSim_data();
    void firmwareFromSim();
    void firmwareReplies_data();
    void firmwareReplies();
    void redressedBarKeepsTheMenuOff();
    void lateRepliesAreDropped_data();
    void lateRepliesAreDropped();
    void outdoorRepliesOutOfOrder();
};

void TstControlOutdoor::bubble_data()
{
    QTest::addColumn<QString>("loc");
    QTest::addColumn<QString>("shown");
    QTest::newRow("city with 市") << "广州市"
                                  << "广州";
    QTest::newRow("city without 市") << "深圳"
                                     << "深圳";
    // Guards against stripping every 市: 某市市 must come out as 某市.
    QTest::newRow("only one 市 goes") << "某市市"
                                      << "某市";
    QTest::newRow("empty place") << ""
                                 << "";
}

// Checks the shortened city and the bubble drawn around it. The left edge and height are fixed,
// and only the width follows the text.
void TstControlOutdoor::bubble()
{
    QFETCH(QString, loc);
    QFETCH(QString, shown);
    ControlFixture f;
    QVERIFY(f.start());
    f.sim.setHttpWithholdReplies(true); // the firmware reply must not move the city meanwhile
    f.sim.setLocation(ControlFixture::kMachineId, loc);
    NewMainViewController *s = f.open();
    const OutdoorAirPanel &o = s->outdoor();
    QCOMPARE(s->machineCity(), shown);
    QCOMPARE(o.airRankLocLabel()->text(), shown);
    const QRectF frame = o.airRankLocView()->frame();
    QCOMPARE(frame.x(), 244.0);
    QCOMPARE(frame.height(), 15.0);
    // Measures the text with the label's own font, so the expected width holds for whatever font
    // the machine has. The other 16 points are there even for an empty city.
    const qreal textWidth = boundingRectWithSize(o.airRankLocLabel(), QSizeF(290, 5000)).width();
    QCOMPARE(frame.width(), textWidth + 16);
    if (shown.isEmpty())
        QCOMPARE(frame.width(), 16.0);
    // The pin and the text sit inside the bubble, the bubble on the air-rank panel.
    QCOMPARE(o.airRankLocIcon()->parentWidget(), static_cast<QWidget *>(o.airRankLocView()));
    QCOMPARE(o.airRankLocView()->parentWidget(), static_cast<QWidget *>(o.airRankView()));
}

// Follows the outdoor views through a first reply, a figure of 0 and a later good figure.
void TstControlOutdoor::outdoorViews()
{
    ControlFixture f;
    QVERIFY(f.start());
    f.app->setAqiComeFrom(QStringLiteral("配置里的来源"));
    // 120 falls in the band 轻度污染 with face 2, and 80 further down is 良 with face 1.
    f.sim.setCityAqi(QStringLiteral("广州"), 120); // no source in the reply
    NewMainViewController *s = f.open();
    const OutdoorAirPanel &o = s->outdoor();
    // Once the rank shows the reply has been applied, so the checks after it need no waiting.
    QTRY_COMPARE(o.outdoorAirRankLabel()->text(), QStringLiteral("轻度污染"));
    QCOMPARE(o.aqiFromeLabel()->text(), QStringLiteral("配置里的来源"));
    QCOMPARE(o.outdoorAirRankImageView()->image().name(), QStringLiteral("main_smail_rank_2"));
    // The long prompt wraps: the label grows from its one line and keeps its origin and width.
    Label *prompt = o.outdoorAirRankPromptValueLabel();
    QCOMPARE(prompt->text(), QStringLiteral("敏感人群应减少长时间或高强度的户外活动"));
    // Zero means no limit on the number of lines, which is what lets the prompt wrap.
    QCOMPARE(prompt->numberOfLines(), 0);
    QVERIFY2(prompt->frame().height() > 30, qPrintable(QString::number(prompt->frame().height())));
    QCOMPARE(prompt->frame().width(), 200.0);
    QCOMPARE(o.outdoorAirRankPromptLabel()->text(), QStringLiteral("健康建议："));

    // 0 stands for no figure, not for very good air: the views are hidden and the face is taken
    // away.
    s->setOutdoorAirStatus(0);
    for (View *v : QList<View *> {o.outdoorAirRankLabel(), o.outdoorAirRankPromptValueLabel(),
             o.outdoorAirRankImageView(), o.aqiFromeLabel(), o.warm_promptLable()})
        QVERIFY2(v->isHidden(), qPrintable(v->objectName()));
    QVERIFY(o.outdoorAirRankImageView()->image().isNull());
    // Once hidden they stay hidden; a later figure only changes what they hold.
    s->setOutdoorAirStatus(80);
    // The text and face move on to 良 and face 1 although the label is not visible.
    QVERIFY(o.outdoorAirRankLabel()->isHidden());
    QCOMPARE(o.outdoorAirRankLabel()->text(), QStringLiteral("良"));
    QCOMPARE(o.outdoorAirRankImageView()->image().name(), QStringLiteral("main_smail_rank_1"));
}

void TstControlOutdoor::aqiSource_data()
{
    QTest::addColumn<QByteArray>("data"); // the reply's "d"
    QTest::addColumn<QString>("source"); // what the source label shows afterwards
    QTest::addColumn<QString>("rank"); // "--": the interface file's text, no figure yet
    // Must be the same text that aqiSource() puts into the app, since rows that keep the shown
    // source expect it back.
    const QString configured = QStringLiteral("配置里的来源");
    const QString named = QStringLiteral("市环境监测站");
    QTest::newRow("the reply names its source")
        << QByteArray(R"({"aqi":"80","source":"市环境监测站"})") << named << "良";
    QTest::newRow("an empty source keeps the shown one")
        << QByteArray(R"({"aqi":"80","source":""})") << configured << "良";
    QTest::newRow("no source keeps the shown one") << QByteArray(R"({"aqi":"80"})") << configured << "良";
    // Without a figure the reply says nothing, not even where it came from.
    QTest::newRow("no aqi changes nothing")
        << QByteArray(R"({"source":"市环境监测站"})") << configured << "--";
}

// Holds the air-quality reply so that the source label can be checked both before and after it
// arrives.
void TstControlOutdoor::aqiSource()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, source);
    QFETCH(QString, rank);
    ControlFixture f;
    QVERIFY(f.start());
    const QString configured = QStringLiteral("配置里的来源");
    f.app->setAqiComeFrom(configured);
    // The row's bytes are pasted in as they are, so a field can be left out altogether and not
    // just be empty.
    const QByteArray reply = R"({"c":0,"m":"广州","d":)" + data + '}';
    ScriptedCloud cloud([&reply](const HttpRequest &request) {
        // An answer without d leaves the city and the stored version alone, so only the
        // air-quality reply can change the screen.
        if (request.path.endsWith(QLatin1String("getApparatusInfo.do")))
            return ScriptedCloud::Answer {QByteArray("{}"), false};
        return ScriptedCloud::Answer {reply, true};
    });
    QVERIFY(cloud.listen());
    Settings::setOverride(QStringLiteral("cloud/httpPort"), cloud.port());
    NewMainViewController *s = f.open();
    const OutdoorAirPanel &o = s->outdoor();
    // One held answer means the air-quality request has arrived, and the label must still show the
    // configured source.
    QTRY_COMPARE(cloud.heldCount(), 1);
    QCOMPARE(o.aqiFromeLabel()->text(), configured);
    cloud.release(QStringLiteral("getCityAqi"));
    QTRY_COMPARE(cloud.heldCount(), 0);
    // The reply is applied when the rank shows it; a reply that changes nothing is given the time.
    QTest::qWait(50);
    QTRY_COMPARE(o.outdoorAirRankLabel()->text(), rank);
    QCOMPARE(o.aqiFromeLabel()->text(), source);
}

void TstControlOutdoor::firmwareFromSim_data()
{
    QTest::addColumn<QString>("loca"); // where the cloud has the purifier
    QTest::addColumn<bool>("offered"); // a newer firmware exists
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("outdoor");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("aqiRequests");
    // The list's place "广州市" shows as "广州"; the cloud's "广州市" differs from that, so the
    // screen asks for the same city once more.
    QTest::newRow("same place") << "广州市" << false << "0"
                                << "优|广州"
                                << "btn_menu" << 2;
    // Two requests: one at load for the list's 广州 and one for 深圳 after the firmware reply. The
    // figure 160 gives 中度污染, where the 30 of 广州 would give 优.
    QTest::newRow("another city") << "深圳市" << false << "0"
                                  << "中度污染|深圳"
                                  << "btn_menu" << 2;
    // The word null is treated like an empty place: the rank is hidden, the city reads 未知 and no
    // second request goes out.
    QTest::newRow("text null") << "null" << false << "0"
                               << "hidden|未知"
                               << "btn_menu" << 1;
    QTest::newRow("no place") << "" << false << "0"
                              << "hidden|未知"
                              << "btn_menu" << 1;
    // An offered firmware sets upType to 1, and that changes the menu picture.
    QTest::newRow("update offered") << "广州市" << true << "1"
                                    << "优|广州"
                                    << "btn_menu_news" << 2;
    // The dash is a sign to the test to remove the purifier from the cloud. Its reply clears the
    // version but leaves the list's city and figure on screen.
    QTest::newRow("unknown purifier") << "-" << false << "none"
                                      << "优|广州"
                                      << "btn_menu" << 1;
}

// Opens the screen with a machine as the list had it while the cloud already says something else,
// then counts the requests this causes.
void TstControlOutdoor::firmwareFromSim()
{
    QFETCH(QString, loca);
    QFETCH(bool, offered);
    QFETCH(QString, version);
    QFETCH(QString, outdoor);
    QFETCH(QString, menu);
    QFETCH(int, aqiRequests);
    ControlFixture f;
    QVERIFY(f.start());
    f.sim.setCityAqi(QStringLiteral("广州"), 30);
    f.sim.setCityAqi(QStringLiteral("深圳"), 160);
    QStringList requests;
    QObject::connect(
        &f.sim, &SimServer::httpReceived, &f.sim, [&requests](const QString &t) { requests << t; });
    // Taken before the purifier is moved or removed below; read afterwards, the list and the cloud
    // would agree and there would be no move to see.
    const MachinePtr listed
        = Machine::machineWithDictionay(f.sim.purifier(ControlFixture::kMachineId)->cloudRecord());
    if (offered)
        f.sim.offerFirmware(ControlFixture::kMachineId, QStringLiteral("2.0.0"));
    if (loca == QLatin1String("-"))
        f.sim.removePurifier(ControlFixture::kMachineId);
    else
        f.sim.setLocation(ControlFixture::kMachineId, loca);
    // Built by hand so that the screen gets the earlier machine. The id and machine are set before
    // the push, which brings the screen up and starts its requests.
    auto *s = new NewMainViewController();
    s->setMachineId(ControlFixture::kMachineId);
    s->setMachine(listed);
    f.nav->pushViewController(s, false);
    QTRY_VERIFY(requests.filter(QStringLiteral("getApparatusInfo")).size() == 1);
    QTRY_COMPARE(versionState(f.app.get()), version);
    QTRY_COMPARE(outdoorState(s), outdoor);
    QCOMPARE(menuPicture(s), menu);
    // A second request for the same city may still be on its way: wait for it, then for any more.
    QTRY_COMPARE(requests.filter(QStringLiteral("getCityAqi")).size(), aqiRequests);
    QTest::qWait(50);
    // Compared again after the pause because the polling check stops at the right count and would
    // miss one request too many.
    QCOMPARE(requests.filter(QStringLiteral("getCityAqi")).size(), aqiRequests);
    QCOMPARE(requests.filter(QStringLiteral("getApparatusInfo")).first(),
        QStringLiteral("/zever/user/getApparatusInfo.do?a=") + ControlFixture::kMachineId);
}

// The version column tells what became of the marker. If d is missing or no object, the marker
// stays; if d holds no deivce object, or the body is no JSON object at all, it is cleared;
// otherwise the reply's upType replaces it. The odd spelling deivce is the key the reply really
// uses.
void TstControlOutdoor::firmwareReplies_data()
{
    QTest::addColumn<QByteArray>("body"); // empty: the cloud is gone
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("city"); // the bubble's city afterwards
    const QString here = QStringLiteral("广州");
    const QString unknown = QStringLiteral("未知");
    QTest::newRow("no d: nothing changes") << QByteArray("{}") << "marker" << here;
    QTest::newRow("d null: as no d") << QByteArray(R"({"c":0,"d":null})") << "marker" << here;
    QTest::newRow("d a list: as no d") << QByteArray(R"({"d":[1]})") << "marker" << here;
    QTest::newRow("no deivce: cleared") << QByteArray(R"({"d":{}})") << "none" << here;
    QTest::newRow("deivce null: cleared") << QByteArray(R"({"d":{"deivce":null}})") << "none" << here;
    QTest::newRow("deivce a list: cleared")
        << QByteArray(R"({"d":{"deivce":[{"upType":"1"}]}})") << "none" << here;
    QTest::newRow("not JSON: cleared") << QByteArray("<html>busy</html>") << "none" << here;
    QTest::newRow("a list at the top: cleared") << QByteArray("[{}]") << "none" << here;
    // The envelope's c of 5 does not stop the record from being stored.
    QTest::newRow("failed envelope code is not read")
        << QByteArray(R"({"c":5,"d":{"deivce":{"upType":"4","loca":"广州"}}})") << "4" << here;
    // A purifier the cloud has no place for: the record is stored all the same.
    QTest::newRow("no loca: unknown place")
        << QByteArray(R"({"d":{"deivce":{"upType":"2"}}})") << "2" << unknown;
    QTest::newRow("loca null: unknown place")
        << QByteArray(R"({"d":{"deivce":{"upType":"2","loca":null}}})") << "2" << unknown;
    QTest::newRow("loca not a text: unknown place")
        << QByteArray(R"({"d":{"deivce":{"upType":"2","loca":7}}})") << "2" << unknown;
    QTest::newRow("cloud gone: cleared") << QByteArray() << "none" << here;
}

// Holds the firmware reply until the marker is in place, so whatever happens to the marker
// afterwards comes from that reply.
void TstControlOutdoor::firmwareReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, version);
    QFETCH(QString, city);
    ControlFixture f;
    QVERIFY(f.start());
    ScriptedCloud cloud([&body](const HttpRequest &request) {
        // Only the firmware answer is held; air-quality requests are answered at once with a
        // figure of 30 for the city asked.
        if (request.path.endsWith(QLatin1String("getApparatusInfo.do")))
            return ScriptedCloud::Answer {body, true};
        return ScriptedCloud::Answer {aqiReply(request.value(QStringLiteral("city")), 30), false};
    });
    QVERIFY(cloud.listen());
    // An empty body sends the app to port 1, not to the scripted cloud, so the request fails and
    // no reply is ever held.
    Settings::setOverride(QStringLiteral("cloud/httpPort"), body.isEmpty() ? quint16(1) : cloud.port());
    NewMainViewController *s = f.open();
    if (!body.isEmpty())
        QTRY_COMPARE(cloud.heldCount(), 1);
    setMarker(f.app.get());
    cloud.release(QStringLiteral("getApparatusInfo"));
    // For rows that expect the marker this passes at once. The pause and second look give a reply
    // that wrongly changes it time to show.
    QTRY_COMPARE(versionState(f.app.get()), version);
    QTest::qWait(50);
    QCOMPARE(versionState(f.app.get()), version);
    QCOMPARE(s->machineCity(), city);
}

// The firmware reply puts a new menu key in the bar after the purifier was reported off, and the
// new key must take over that state.
void TstControlOutdoor::redressedBarKeepsTheMenuOff()
{
    ControlFixture f;
    QVERIFY(f.start());
    ScriptedCloud cloud([](const HttpRequest &request) {
        if (request.path.endsWith(QLatin1String("getApparatusInfo.do")))
            return ScriptedCloud::Answer {R"({"d":{"deivce":{"upType":"1","loca":"广州"}}})", true};
        return ScriptedCloud::Answer {aqiReply(request.value(QStringLiteral("city")), 30), false};
    });
    QVERIFY(cloud.listen());
    Settings::setOverride(QStringLiteral("cloud/httpPort"), cloud.port());
    NewMainViewController *s = f.open();
    PurifierStatus off;
    off.power = false;
    // The off record has to come before the firmware reply is released; the other way round, the
    // record itself would switch the new key off and the test would prove nothing.
    f.deliver(f.record(off));
    QTRY_COMPARE(cloud.heldCount(), 1);
    cloud.release(QStringLiteral("getApparatusInfo"));
    QTRY_COMPARE(menuPicture(s), QStringLiteral("btn_menu_news"));
    // The new menu key is for a purifier that is still off.
    QVERIFY(!s->navigationItem()->rightBarButtonItem()->isEnabled());
}

void TstControlOutdoor::lateRepliesAreDropped_data()
{
    QTest::addColumn<bool>("sliding");
    QTest::newRow("the screen has gone") << false;
    QTest::newRow("the screen is sliding out") << true;
}

// Leaves the screen while its firmware reply is held, then lets the reply come. Both rows demand
// that the marker survives: one with the screen destroyed, one with it still sliding out.
void TstControlOutdoor::lateRepliesAreDropped()
{
    QFETCH(bool, sliding);
    ControlFixture f;
    QVERIFY(f.start());
    ScriptedCloud cloud([](const HttpRequest &request) {
        if (request.path.endsWith(QLatin1String("getApparatusInfo.do")))
            return ScriptedCloud::Answer {R"({"d":{"deivce":{"upType":"1","loca":"北京"}}})", true};
        return ScriptedCloud::Answer {aqiReply(request.value(QStringLiteral("city")), 30), false};
    });
    QVERIFY(cloud.listen());
    Settings::setOverride(QStringLiteral("cloud/httpPort"), cloud.port());
    f.open();
    QTRY_COMPARE(cloud.heldCount(), 1);
    // Without animation the screen is gone soon after the pop; with it the object lives on for the
    // length of the slide, so its existence alone does not show that replies still count.
    f.nav->popViewController(sliding);
    if (!sliding)
        QTRY_VERIFY(!f.screen);
    // Meanwhile another purifier's record is the app's: the late reply must not replace it.
    setMarker(f.app.get());
    cloud.release(QStringLiteral("getApparatusInfo"));
    QTest::qWait(100);
    // If the slide had ended already, this row would merely repeat the other one.
    if (sliding)
        QVERIFY(f.screen); // the reply came while the screen was still there
    QCOMPARE(versionState(f.app.get()), QStringLiteral("marker"));
}

// Two air-quality requests are under way for different cities, and the older one answers last. The
// city shown now must win over the reply that arrives last.
void TstControlOutdoor::outdoorRepliesOutOfOrder()
{
    ControlFixture f;
    QVERIFY(f.start());
    ScriptedCloud cloud([](const HttpRequest &request) {
        if (request.path.endsWith(QLatin1String("getApparatusInfo.do")))
            return ScriptedCloud::Answer {R"({"d":{"deivce":{"upType":"0","loca":"深圳市"}}})", true};
        const QString city = request.value(QStringLiteral("city"));
        // Only the reply for the old city is held; the one for 深圳 goes out as soon as it is asked
        // for.
        const bool first = city == QStringLiteral("广州");
        return ScriptedCloud::Answer {aqiReply(city, first ? 30 : 160), first};
    });
    QVERIFY(cloud.listen());
    Settings::setOverride(QStringLiteral("cloud/httpPort"), cloud.port());
    NewMainViewController *s = f.open();
    // The two are the firmware reply and the load's request for 广州. Both must be waiting before
    // either is released, or the order would be left to chance.
    QTRY_COMPARE(cloud.heldCount(), 2);
    // Moves the purifier to 深圳, whose figure of 160 is answered at once and shows as 中度污染.
    cloud.release(QStringLiteral("getApparatusInfo"));
    QTRY_COMPARE(outdoorState(s), QStringLiteral("中度污染|深圳"));
    // The load's request for the old city answers last.
    cloud.release(QStringLiteral("getCityAqi"));
    QTRY_COMPARE(cloud.heldCount(), 0);
    QTest::qWait(100);
    // The late figure of 30 would turn the rank to 优 if it were applied.
    QCOMPARE(outdoorState(s), QStringLiteral("中度污染|深圳"));
}

// Supplies main() with a QApplication, which the widgets need. The moc include below belongs to
// it, since the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TstControlOutdoor)
#include "tst_control_outdoor.moc"
