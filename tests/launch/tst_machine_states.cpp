/*
 * Drives the list screen's logic without a screen: reported states go in as id and code or as
 * whole packet texts, and the tests look at the rows, at the purifier handed back for opening and
 * at the flags in AppDelegate. Reported states are also remembered outside any list, so that rows
 * loaded later can take them, which is why init() has to clear them before every case. The
 * remaining tests cover finding a purifier's rows after the list has changed and ordering rows by
 * name with or without a hint.
 */
#include "core/app/AppDelegate.h"
#include "core/model/Machine.h"
#include "core/model/ReportedStates.h"
#include "launch/MachineListOrder.h"
#include "launch/MachineRowIndex.h"
#include "launch/MachineStatusUpdate.h"

#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <numeric>

namespace {

// 32 characters long, which makes a packet 12 + 4 + 16 + 32 = 64 characters plus the line break.
// The cut-off lengths in the tables below rest on this sum.
const QString appId = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

// The default is an empty name, not an absent one; a caller that wants a row without a name passes
// std::nullopt.
MachinePtr machine(const QString &id, const std::optional<QString> &name = QString())
{
    auto m = std::make_shared<Machine>();
    m->setMachineUUID(id);
    m->setName(name);
    return m;
}

// A packet text as the relay hands it on: 12 header characters, family and code, purifier id, app id.
QString packet(const QString &typeAndCode, const QString &machineId)
{
    // The purifier id takes positions 16 to 31, so a text cut to 31 characters loses the id's last
    // character and one cut to 32 ends right behind it.
    return QStringLiteral("$0MA0000T000") + typeAndCode + machineId + appId + QStringLiteral("\n");
}

struct Event
{
    // Optional so that a report without an id can be played as well as one with an id too short to
    // match.
    std::optional<QString> id;
    QString state;
};

} // namespace

// Test columns travel as QVariant values, which need these types known to the meta-type system.
// The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(QList<Event>)
Q_DECLARE_METATYPE(std::optional<QString>)

// How the rows follow the states the relay reports, which purifier opens by itself, and when the
// list answers a purifier that asks to start its upgrade.
class TestMachineStates : public QObject
{
    Q_OBJECT

    AppDelegate *m_app = nullptr;

private Q_SLOTS:
    // Runs before each table row, not just once per test function. A fresh AppDelegate brings
    // fresh flags, but the remembered states do not live in it and would leak from one row into
    // the next.
    void init()
    {
        m_app = new AppDelegate(this);
        MachineStatusUpdate::forgetReportedStates();
    }
    void cleanup()
    {
        // Deleted at once instead of being left to the parent, which lives until all tests are
        // over and would gather one delegate per table row.
        delete m_app;
        m_app = nullptr;
    }

    void states_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<bool>("upgrading");
        QTest::addColumn<QList<Event>>("events");
        QTest::addColumn<QStringList>("states"); // "-" for no state
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QString>("boundAfter");
        QTest::addColumn<bool>("upgradingAfter");

        const QString a = QStringLiteral("AAAAAAAAAAAA0001"), b = QStringLiteral("BBBBBBBBBBBB0002"),
                      c = QStringLiteral("CCCCCCCCCCCC0003");
        // The latest report wins: A and B go from 000 to 111, while C stays at the 000 it reported
        // once.
        QTest::newRow("two of three online")
            << QStringList {a, b, c} << "" << false
            << QList<Event> {{a, "000"}, {b, "000"}, {c, "000"}, {a, "111"}, {b, "111"}}
            << QStringList {"111", "111", "000"} << QStringList {} << "" << false;
        // 444 is never shown as such: the row gets 111 and the upgrade flag is cleared. B reported
        // nothing and stays without a state, which is not the same as 000.
        QTest::newRow("444 ends the upgrade as online")
            << QStringList {a, b} << "" << true << QList<Event> {{a, "222"}, {a, "444"}}
            << QStringList {"111", "-"} << QStringList {} << "" << false;
        // The flag belongs to the app and not to one purifier, so B's 444 clears it although A
        // still stands at 222.
        QTest::newRow("444 of another purifier also ends it")
            << QStringList {a, b} << "" << true << QList<Event> {{a, "222"}, {b, "444"}}
            << QStringList {"222", "111"} << QStringList {} << "" << false;
        // The first 111 hands A back for opening and clears the binding, so the second 111 finds
        // nothing bound and A is opened once.
        QTest::newRow("bound purifier opens once when online")
            << QStringList {a, b} << a.left(12) << false << QList<Event> {{a, "000"}, {a, "111"}, {a, "111"}}
            << QStringList {"111", "-"} << QStringList {a} << "" << false;
        // Neither 000 nor 333 counts as online, so the row takes the state but the binding waits
        // for a later report.
        QTest::newRow("bound purifier that has not come online stays bound")
            << QStringList {a} << a.left(12) << false << QList<Event> {{a, "000"}, {a, "333"}}
            << QStringList {"333"} << QStringList {} << a.left(12) << false;
        // 444 counts as 111 for the binding too, so this one report ends the upgrade, opens the
        // purifier and clears the binding.
        QTest::newRow("bound purifier finishing its upgrade opens")
            << QStringList {a} << a.left(12) << true << QList<Event> {{a, "444"}} << QStringList {"111"}
            << QStringList {a} << "" << false;
        // Rows are matched by the first 12 characters. The reported ending ZZZZ belongs to neither
        // row, yet both take the state.
        QTest::newRow("same identity listed twice")
            << QStringList {a, a.left(12) + "9999"} << "" << false
            << QList<Event> {{a.left(12) + "ZZZZ", "222"}} << QStringList {"222", "222"} << QStringList {}
            << "" << false;
        // Both rows take the state, but only the first one is handed back, so a single screen
        // opens.
        QTest::newRow("twice-listed bound purifier opens once")
            << QStringList {a, a.left(12) + "9999"} << a.left(12) << false << QList<Event> {{a, "111"}}
            << QStringList {"111", "111"} << QStringList {a} << "" << false;
        QTest::newRow("purifier not in the list")
            << QStringList {a} << "" << false << QList<Event> {{b, "111"}} << QStringList {"-"}
            << QStringList {} << "" << false;
        // The 11 characters are the beginning of the row's id, but an id too short to hold an
        // identity matches no row.
        QTest::newRow("id shorter than 12")
            << QStringList {a} << "" << false << QList<Event> {{QStringLiteral("AAAAAAAAAAA"), "111"}}
            << QStringList {"-"} << QStringList {} << "" << false;
        QTest::newRow("no id") << QStringList {a} << "" << false << QList<Event> {{std::nullopt, "111"}}
                               << QStringList {"-"} << QStringList {} << "" << false;
    }
    void states()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, bound);
        QFETCH(bool, upgrading);
        QFETCH(QList<Event>, events);
        QFETCH(QStringList, states);
        QFETCH(QStringList, opened);
        QFETCH(QString, boundAfter);
        QFETCH(bool, upgradingAfter);

        MachineList list;
        for (const QString &id : rows)
            list.append(machine(id));
        // Binding and upgrade flag have to be in place before the first event, as
        // setMachineStatus() reads both and clears them on the way.
        m_app->setBindmachineId(bound);
        m_app->setIsUpMachineVersion(upgrading);
        QStringList openedIds;
        for (const Event &event : events) {
            // The result is the purifier to open now, or null for a report that opens nothing.
            // Collecting the ids shows how often and in which order screens would open.
            if (const MachinePtr toOpen
                = MachineStatusUpdate::setMachineStatus(list, event.id, event.state, *m_app))
                openedIds.append(toOpen->machineUUID().value_or(QString()));
        }
        QStringList shown;
        for (const MachinePtr &row : list)
            shown.append(row->machineState().value_or(QStringLiteral("-")));
        QCOMPARE(shown, states);
        QCOMPARE(openedIds, opened);
        QCOMPARE(m_app->bindmachineId(), boundAfter);
        QCOMPARE(m_app->isUpMachineVersion(), upgradingAfter);
    }

    void emptyListTakesNothing()
    {
        MachineList list;
        m_app->setBindmachineId(QStringLiteral("AAAAAAAAAAAA"));
        QVERIFY(
            !MachineStatusUpdate::setMachineStatus(list, QStringLiteral("AAAAAAAAAAAA0001"), "111", *m_app));
        // The bound purifier did report online, but without a row there is nothing to open, so the
        // binding is kept.
        QCOMPARE(m_app->bindmachineId(), QStringLiteral("AAAAAAAAAAAA"));
    }

    void allOffline()
    {
        MachineList list {machine("AAAAAAAAAAAA0001"), machine("BBBBBBBBBBBB0002")};
        list.first()->setMachineState(QStringLiteral("111"));
        MachineStatusUpdate::setAllOffline(list);
        QCOMPARE(list.at(0)->machineState(), std::optional<QString>("000"));
        // This row had no state before; going offline gives it 000 all the same, not only the rows
        // that were online.
        QCOMPARE(list.at(1)->machineState(), std::optional<QString>("000"));
    }

    // Rows loaded after the relay reported (a merge, a list presented later) show what it reported.
    void rowsLoadedLaterTakeReportedStates()
    {
        // The list is empty, so these reports reach no row and can only show up below by having
        // been remembered.
        MachineList none;
        MachineStatusUpdate::setMachineStatus(none, QStringLiteral("AAAAAAAAAAAA0001"), "111", *m_app);
        MachineStatusUpdate::setMachineStatus(none, QStringLiteral("BBBBBBBBBBBB0002"), "444", *m_app);
        MachineList later {
            machine("AAAAAAAAAAAA9999"), machine("BBBBBBBBBBBB0002"), machine("CCCCCCCCCCCC0003")};
        later.at(2)->setMachineState(QStringLiteral("222"));
        MachineStatusUpdate::applyReportedStates(later);
        // Remembered states go by the first 12 characters as well: the report came for the id
        // ending in 0001 and the row ends in 9999.
        QCOMPARE(later.at(0)->machineState(), std::optional<QString>("111"));
        QCOMPARE(later.at(1)->machineState(), std::optional<QString>("111"));
        // Nothing was reported for C, so applying the states leaves the one it already has instead
        // of clearing it.
        QCOMPARE(later.at(2)->machineState(), std::optional<QString>("222"));

        // A link that closed vouches for nobody, also for rows loaded after it.
        MachineStatusUpdate::setAllOffline(none);
        MachineList afterClose {machine("AAAAAAAAAAAA0001")};
        MachineStatusUpdate::applyReportedStates(afterClose);
        // The remembered 111 is gone and no 000 was put in its place, so a row loaded now has no
        // state at all.
        QCOMPARE(afterClose.at(0)->machineState(), std::nullopt);
    }

    // Which packet texts the list takes a state from, and what it reads from them.
    void serverReports_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id"); // "" for no report
        QTest::addColumn<QString>("state");
        const QString p = QStringLiteral("PPPPPPPPPPPP0001");
        QTest::newRow("online") << packet("S111", p) << p << "111";
        QTest::newRow("upgrade done, kept as online") << packet("S444", p) << p << "111";
        // 64 characters are the shortest text that counts as a report; the line break is not
        // needed.
        QTest::newRow("a whole header without its line break") << packet("S000", p).left(64) << p << "000";
        // Whatever follows the header does not disturb the reading, so a longer text still yields
        // its id and state.
        QTest::newRow("a status record after the header")
            << packet("S222", p) + QString(60, QLatin1Char('0')) << p << "222";
        // Only the S family carries a state for the list. The same kind of code under A is no
        // report, even with a whole header.
        QTest::newRow("the purifier's own packet") << packet("A000", p) << ""
                                                   << "";
        // One character short of 64: the purifier id and the code are complete, but the text is
        // still not taken.
        QTest::newRow("a header cut short") << packet("S111", p).left(63) << ""
                                            << "";
        QTest::newRow("nothing") << QString() << ""
                                 << "";
    }
    void serverReports()
    {
        QFETCH(QString, text);
        QFETCH(QString, id);
        QFETCH(QString, state);
        const std::optional<ReportedStates::Report> report = ReportedStates::serverReport(text);
        QCOMPARE(report.has_value(), !id.isEmpty());
        if (report)
            QCOMPARE(report->machineId.toString(), id);
        ReportedStates::recordPacket(text);
        const QString p = QStringLiteral("PPPPPPPPPPPP0001");
        // The memory was cleared in init(), so a state found here comes from this packet alone,
        // and a text that is no report must leave it empty.
        QCOMPARE(ReportedStates::stateOf(p), state.isEmpty() ? std::nullopt : std::optional<QString>(state));
    }

    void upgradeAnswer_data()
    {
        QTest::addColumn<bool>("upgrading");
        QTest::addColumn<QString>("opened"); // "" for none
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("answer");
        const QString p = QStringLiteral("PPPPPPPPPPPP0001");
        QTest::newRow("opened purifier asks") << true << p << packet("A321", p) << true;
        QTest::newRow("no upgrade running") << false << p << packet("A321", p) << false;
        QTest::newRow("another purifier asks") << true << p << packet("A321", "QQQQQQQQQQQQ0002") << false;
        // Here the whole id has to match, unlike the 12 characters used for rows: an ending of
        // 9999 gets no answer when the opened purifier ends in 0001.
        QTest::newRow("same identity, other pass")
            << true << p << packet("A321", "PPPPPPPPPPPP9999") << false;
        QTest::newRow("nothing opened") << true << "" << packet("A321", p) << false;
        QTest::newRow("a status record") << true << p << packet("A101", p) << false;
        QTest::newRow("id cut short") << true << p << packet("A321", p).left(31) << false;
        // The id is complete at 32 characters, yet there is no answer. The text has to be longer
        // than that, as the next row shows with 33.
        QTest::newRow("exactly 32 characters") << true << p << packet("A321", p).left(32) << false;
        QTest::newRow("33 characters") << true << p << packet("A321", p).left(33) << true;
    }
    void upgradeAnswer()
    {
        QFETCH(bool, upgrading);
        QFETCH(QString, opened);
        QFETCH(QString, text);
        QFETCH(bool, answer);
        m_app->setIsUpMachineVersion(upgrading);
        m_app->setMachineApp(opened.isEmpty() ? nullptr : machine(opened));
        QCOMPARE(MachineStatusUpdate::isUpgradeRequestToAnswer(text, *m_app), answer);
    }

    // The rows of a purifier as the list finds them after the rows changed under the index.
    void rowIndexFollowsTheRows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("unchanged") << "" << QList<int> {1, 3};
        QTest::newRow("a row added") << "add" << QList<int> {1, 3, 4};
        QTest::newRow("a row removed before") << "remove" << QList<int> {0, 2};
        // Reversing four rows takes position 1 to 2 and position 3 to 0. The rows are expected in
        // ascending order, so this reads 0, 2.
        QTest::newRow("rows re-sorted") << "reverse" << QList<int> {0, 2};
        QTest::newRow("another list") << "replace" << QList<int> {0};
    }
    void rowIndexFollowsTheRows()
    {
        QFETCH(QString, change);
        QFETCH(QList<int>, rows);
        const QString x = QStringLiteral("ZVXX00000001");
        auto list = std::make_shared<MachineList>(MachineList {machine("ZVAA00000001PASA"),
            machine(x + "PASA"), machine("ZVBB00000001PASB"), machine(x + "PASB")});
        MachineRowIndex index;
        // This first lookup lets the index settle on the original rows, so the lookup after the
        // change meets an index that may be out of date.
        QCOMPARE(index.rowsOf(list, x), (QList<int> {1, 3}));
        QCOMPARE(index.rowsOf(list, QStringLiteral("ZVCC00000001")), QList<int>());
        if (change == "add")
            list->append(machine(x + "PASC"));
        else if (change == "remove")
            list->removeFirst();
        else if (change == "reverse")
            std::reverse(list->begin(), list->end());
        else if (change == "replace")
            list = std::make_shared<MachineList>(MachineList {machine(x + "PASD"),
                machine("ZVBB00000001PASB"), machine("ZVAA00000001PASA"), machine("ZVDD00000001PASD")});
        // Reversed and replaced lists have four rows like the original, so the row count alone
        // cannot tell the index that something changed.
        QCOMPARE(index.rowsOf(list, x), rows);
    }

    // The rows' order, whatever order the list is handed over in: a hint only saves work.
    void sortByName_data()
    {
        QTest::addColumn<QStringList>("names"); // in the list's order; "-" for none
        QTest::addColumn<QList<qsizetype>>("hint");
        QTest::addColumn<QList<qsizetype>>("expected");

        // Without a name first (absent and empty alike, in their order), then plain character
        // order: upper case before lower case.
        const QStringList mixed {"b", "a", "-", "B", ""};
        // Positions 2 and 4 have no name to sort by and come first, then "B" at 3, "a" at 1 and
        // "b" at 0.
        QTest::newRow("no hint") << mixed << QList<qsizetype> {} << QList<qsizetype> {2, 4, 3, 1, 0};
        QTest::newRow("the hint is the order")
            << mixed << QList<qsizetype> {2, 4, 3, 1, 0} << QList<qsizetype> {2, 4, 3, 1, 0};
        QTest::newRow("a hint backwards")
            << mixed << QList<qsizetype> {0, 1, 3, 4, 2} << QList<qsizetype> {2, 4, 3, 1, 0};
        // Equal names stay in the list's order, not the hint's.
        const QStringList equal {"Lab", "lab", "Lab", "Lab"};
        QTest::newRow("equal names, no hint")
            << equal << QList<qsizetype> {} << QList<qsizetype> {0, 2, 3, 1};
        QTest::newRow("equal names, a hint with them swapped")
            << equal << QList<qsizetype> {3, 2, 0, 1} << QList<qsizetype> {0, 2, 3, 1};
        // Position 3 comes twice and 2 is missing. Followed blindly, this hint would show one row
        // twice and lose another.
        QTest::newRow("a hint naming one position twice")
            << equal << QList<qsizetype> {3, 3, 0, 1} << QList<qsizetype> {0, 2, 3, 1};
        // The list has positions 0 to 3, so the 4 must not be used to reach into it.
        QTest::newRow("a hint past the list")
            << equal << QList<qsizetype> {3, 4, 0, 1} << QList<qsizetype> {0, 2, 3, 1};
        QTest::newRow("a hint of a shorter list")
            << equal << QList<qsizetype> {2, 0, 1} << QList<qsizetype> {0, 2, 3, 1};
        QTest::newRow("empty") << QStringList {} << QList<qsizetype> {} << QList<qsizetype> {};
    }
    void sortByName()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<qsizetype>, hint);
        QFETCH(QList<qsizetype>, expected);
        MachineList list;
        // Each id is the row's position as text, so the ids of the sorted list can be compared
        // directly with the expected positions.
        for (qsizetype n = 0; n < names.size(); ++n)
            list.append(machine(QString::number(n),
                names.at(n) == QLatin1String("-") ? std::nullopt : std::optional<QString>(names.at(n))));
        QCOMPARE(MachineListOrder::order(list, hint), expected);
        MachineList sorted = list;
        MachineListOrder::sortByName(sorted);
        QStringList ids;
        for (const MachinePtr &m : sorted)
            ids.append(*m->machineUUID());
        QStringList expectedIds;
        for (qsizetype position : expected)
            expectedIds.append(QString::number(position));
        QCOMPARE(ids, expectedIds);
    }

    // Many names of few letters, handed over in many orders: always the stable order by name.
    void sortByNameAsAStableSort()
    {
        // The fixed seed gives the same names and shuffles on every run, so a failure can be
        // repeated.
        QRandomGenerator random(7);
        MachineList list;
        for (int n = 0; n < 500; ++n) {
            // Lengths 0 to 3 over four letters allow 1 + 4 + 16 + 64 = 85 names, so 500 rows are
            // bound to hold many equal ones, which is where stability shows.
            const int length = random.bounded(4);
            QString name;
            for (int k = 0; k < length; ++k)
                name += QChar(u"aAbB"[random.bounded(4)]);
            list.append(machine(QString::number(n), random.bounded(10) ? std::optional(name) : std::nullopt));
        }
        MachineList reference = list;
        // Absent names compare as empty ones, and stable_sort keeps equal names in list order: the
        // same rules the table above spells out.
        std::stable_sort(reference.begin(), reference.end(), [](const MachinePtr &a, const MachinePtr &b) {
            return QString::compare(
                       a->name().value_or(QString()), b->name().value_or(QString()), Qt::CaseSensitive)
                < 0;
        });
        QList<qsizetype> expected;
        for (const MachinePtr &m : reference)
            expected.append(m->machineUUID()->toLongLong());
        QList<qsizetype> shuffled(list.size());
        std::iota(shuffled.begin(), shuffled.end(), qsizetype(0));
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        QList<qsizetype> nearly = expected;
        // Almost the right order, with two positions exchanged: a hint close enough to be useful
        // but wrong if taken over unchecked.
        std::swap(nearly[10], nearly[400]);
        // No hint, the exact order, a random one and a nearly right one must all lead to the same
        // result.
        for (const QList<qsizetype> &hint : {QList<qsizetype> {}, expected, shuffled, nearly})
            QCOMPARE(MachineListOrder::order(list, hint), expected);
    }
};

QTEST_GUILESS_MAIN(TestMachineStates)
#include "tst_machine_states.moc"
