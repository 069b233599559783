/*
 * Checks the small decision helpers by table, without a screen, a simulation or a network. A data
 * slot lists inputs with the answer due, and the slot of the same name fetches one row and makes
 * one call. Qt Test pairs the two by the "_data" ending, so they must be renamed together. The
 * slots share no state, so a row can be run by itself. Where a value can be missing, missing and
 * empty are separate rows, because the helpers take an optional.
 */
#include "launch/AppIdKeychainItem.h"
#include "launch/AppUpdateNotice.h"
#include "launch/CloudListMerge.h"
#include "launch/MachineRowStyle.h"
#include "launch/MachineTapPolicy.h"

#include <QtTest>

using std::optional;

// addColumn and QFETCH carry values through Qt's meta-type system, so these types are declared to
// it, at global scope and ahead of their first use.
Q_DECLARE_METATYPE(optional<QString>)
Q_DECLARE_METATYPE(MachineTapPolicy::Action)
Q_DECLARE_METATYPE(CloudListMerge::Outcome)

// The pure rules behind the device list's rows, taps and cloud merge, and the launch screen's
// reading of its keychain item.
class TestLaunchRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detailText_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("detail");
        // The detail skips the first two characters and takes up to ten more: sixteen letters and
        // twelve both give C to L. A shorter id gives what is left, so six letters give "CDEF" and
        // two give nothing.
        QTest::newRow("sixteen letters") << "ABCDEFGHIJKLMNOP"
                                         << "CDEFGHIJKL";
        QTest::newRow("twelve, no pass") << "ABCDEFGHIJKL"
                                         << "CDEFGHIJKL";
        QTest::newRow("shorter than the window") << "ABCDEF"
                                                 << "CDEF";
        QTest::newRow("two characters") << "AB"
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void detailText()
    {
        QFETCH(QString, id);
        QFETCH(QString, detail);
        QCOMPARE(MachineRowStyle::detailText(id), detail);
    }

    // A record stored with its id alone has the default room picture, as a new purifier gets.
    void roomPicture_data()
    {
        QTest::addColumn<optional<QString>>("icon");
        QTest::addColumn<QString>("picture");
        // A stored icon name comes back as it is; a missing one and an empty one both fall back to
        // icon_1, so a row has a picture in each case.
        QTest::newRow("a room") << optional<QString>("device_list_purifier_icon_3")
                                << "device_list_purifier_icon_3";
        QTest::newRow("the default") << optional<QString>("device_list_purifier_icon_1")
                                     << "device_list_purifier_icon_1";
        QTest::newRow("id alone") << optional<QString>() << "device_list_purifier_icon_1";
        QTest::newRow("empty") << optional<QString>("") << "device_list_purifier_icon_1";
    }
    void roomPicture()
    {
        QFETCH(optional<QString>, icon);
        QFETCH(QString, picture);
        QCOMPARE(MachineRowStyle::roomPicture(icon), picture);
    }

    void statePicture_data()
    {
        QTest::addColumn<optional<QString>>("state");
        QTest::addColumn<QString>("picture");
        // Four codes have a picture of their own. The remaining rows, whether unknown, missing or
        // empty, fall back to the offline picture and not to a blank one.
        QTest::newRow("online") << optional<QString>("111") << "device_list_online_icon";
        QTest::newRow("offline") << optional<QString>("000") << "device_list_offline_icon";
        QTest::newRow("upgrading") << optional<QString>("222") << "update_ing";
        QTest::newRow("upgrade failed") << optional<QString>("333") << "update_failure";
        // "444" is stored as online before a row is drawn; a raw one is not a state of its own.
        QTest::newRow("raw upgrade done") << optional<QString>("444") << "device_list_offline_icon";
        QTest::newRow("no state yet") << optional<QString>() << "device_list_offline_icon";
        QTest::newRow("empty") << optional<QString>("") << "device_list_offline_icon";
    }
    void statePicture()
    {
        QFETCH(optional<QString>, state);
        QFETCH(QString, picture);
        QCOMPARE(MachineRowStyle::statePicture(state), picture);
    }

    void tap_data()
    {
        using A = MachineTapPolicy::Action;
        QTest::addColumn<optional<QString>>("state");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<A>("action");
        // A known state decides by itself: "111" opens and "000" gives the offline toast whether
        // or not the link is up.
        QTest::newRow("online") << optional<QString>("111") << true << A::Open;
        QTest::newRow("online, link down since") << optional<QString>("111") << false << A::Open;
        QTest::newRow("offline") << optional<QString>("000") << true << A::ToastOffline;
        QTest::newRow("offline, link down") << optional<QString>("000") << false << A::ToastOffline;
        QTest::newRow("upgrading") << optional<QString>("222") << true << A::ToastUpgrading;
        QTest::newRow("upgrade failed") << optional<QString>("333") << false << A::ShowFailurePanel;
        // The link counts only when the state says nothing. Connected, a missing state is treated
        // as offline; with the link down, the tap also reconnects, and an unknown code such as
        // "999" does the same.
        QTest::newRow("no state, connected") << optional<QString>() << true << A::ToastOffline;
        QTest::newRow("no state, down") << optional<QString>() << false << A::ToastNetworkAndReconnect;
        QTest::newRow("unknown code, down")
            << optional<QString>("999") << false << A::ToastNetworkAndReconnect;
    }
    void tap()
    {
        QFETCH(optional<QString>, state);
        QFETCH(bool, connected);
        QFETCH(MachineTapPolicy::Action, action);
        QCOMPARE(MachineTapPolicy::actionFor(state, connected), action);
    }

    void mergeOutcome_data()
    {
        using O = CloudListMerge::Outcome;
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("cloud");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("changes"); // merging would change what is stored
        QTest::addColumn<O>("outcome");
        // With nothing from the cloud only the local rows matter: three rows give CloudEmpty and
        // none gives ShowNoData. Whether the reply had an empty list or no list at all makes no
        // difference.
        QTest::newRow("no list in the reply, local rows") << false << 0 << 3 << false << O::CloudEmpty;
        QTest::newRow("no list in the reply, no rows") << false << 0 << 0 << false << O::ShowNoData;
        QTest::newRow("empty list, local rows") << true << 0 << 3 << false << O::CloudEmpty;
        QTest::newRow("empty everywhere") << true << 0 << 0 << false << O::ShowNoData;
        // Once the cloud has entries, the changes flag decides and the counts don't. Two against
        // three and three against three both give AddToLocal when merging would change something,
        // and both give Unchanged when it would not.
        QTest::newRow("first launch") << true << 2 << 0 << true << O::AddToLocal;
        QTest::newRow("cloud has fewer") << true << 2 << 3 << true << O::AddToLocal;
        QTest::newRow("equal counts") << true << 3 << 3 << true << O::AddToLocal;
        QTest::newRow("all of it stored already") << true << 3 << 3 << false << O::Unchanged;
        QTest::newRow("fewer, all stored already") << true << 2 << 3 << false << O::Unchanged;
    }
    void mergeOutcome()
    {
        QFETCH(bool, present);
        QFETCH(int, cloud);
        QFETCH(int, rows);
        QFETCH(bool, changes);
        QFETCH(CloudListMerge::Outcome, outcome);
        QCOMPARE(CloudListMerge::decide(present, cloud, rows, changes), outcome);
    }

    void keychainEntry_data()
    {
        // The column is a plain QVariant so that values of the wrong shape can be passed in as
        // well as proper items.
        QTest::addColumn<QVariant>("item");
        QTest::addColumn<QString>("appId");
        // Upper and lower case are mixed to show that the id comes back exactly as it was put in.
        const QString id = QStringLiteral("0123456789abcdef0123456789ABCDEF");
        QTest::newRow("no item") << QVariant() << "";
        QTest::newRow("empty entry") << QVariant(AppIdKeychainItem::item(QString())) << "";
        QTest::newRow("an id") << QVariant(AppIdKeychainItem::item(id)) << id;
        QTest::newRow("other entry only") << QVariant(QVariantMap {{"x", id}}) << "";
        QTest::newRow("not a dictionary") << QVariant(id) << "";
        // QVariant would readily turn the number 5 into the text "5", so this row makes sure that
        // an entry of another type counts as no id.
        QTest::newRow("entry not text") << QVariant(QVariantMap {{AppIdKeychainItem::entryKey(), 5}}) << "";
    }
    void keychainEntry()
    {
        QFETCH(QVariant, item);
        QFETCH(QString, appId);
        QCOMPARE(AppIdKeychainItem::appId(item), appId);
    }

    void assignedAppId_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<bool>("assigned");
        // The length must be exactly 32, so 31 and 33 both fail.
        QTest::newRow("32 hex digits") << "0123456789ABCDEF0123456789ABCDEF" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("31") << "0123456789ABCDEF0123456789ABCDE" << false;
        QTest::newRow("33") << "0123456789ABCDEF0123456789ABCDEF0" << false;
        // This row and the next are 32 characters long as well, so they fail for the character and
        // not for the length.
        QTest::newRow("space inside") << "0123456789ABCDEF 123456789ABCDEF" << false;
        QTest::newRow("not ASCII") << QStringLiteral("0123456789ABCDEF0123456789ABCDE中") << false;
    }
    void assignedAppId()
    {
        QFETCH(QString, uuid);
        QFETCH(bool, assigned);
        QCOMPARE(AppIdKeychainItem::isAssignedAppId(uuid), assigned);
    }

    void updateMessage()
    {
        // The newer version is passed first and the installed one second. The two differ, so
        // swapping them would show, and the whole text is compared, down to the line breaks.
        QCOMPARE(AppUpdateNotice::message("1.2.0", "1.0.0"),
            QStringLiteral("发现最新版本:1.2.0\n\n\n软件当前版本:1.0.0\n"));
    }
};

// The guiless main makes only a QCoreApplication, which is enough while no slot creates a widget;
// one that did would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestLaunchRows)
#include "tst_launch_rows.moc"
