/*
 * Plays lists of cloud records against a stored list in temporary data directories and compares
 * what the store then holds, written out as texts. Short "id|name|icon" strings become Machine
 * objects, go through AppTools or LocalListMerge, and come back as strings, so a table row holds a
 * whole case. One test sets the batch merge against adding record by record, one sets a merge
 * working on shown rows against one that reads the list, and one sets the forecast of a change
 * against what the merge then does. The data path is shared by the whole process, so each of them
 * points it at its own directory before touching the store.
 */
#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/store/MachinesStore.h"
#include "launch/LocalListMerge.h"
#include "launch/MachineListOrder.h"
#include "platform/AppDataLocation.h"
#include "platform/DiskWriter.h"
#include "platform/Log.h"

#include <QtTest>

namespace {

// "id|name|icon" for a stored entry ("-" for an absent name), "id" for a cloud record.
MachineListPtr storedList(const QStringList &entries)
{
    auto list = std::make_shared<MachineList>();
    for (const QString &text : entries) {
        const QStringList parts = text.split(QLatin1Char('|'));
        auto machine = std::make_shared<Machine>();
        machine->setMachineUUID(parts.value(0));
        // An empty part is set as an empty name, so "id||icon" and "id|-|icon" make different
        // entries: the merge keeps the first one's empty name and gives the second a default name.
        if (parts.value(1) != QLatin1String("-"))
            machine->setName(parts.value(1));
        machine->setIcon(parts.value(2));
        // Every stored entry starts with this place and every cloud record carries another, so the
        // place in a result tells whether a record has reached the entry.
        machine->setLoc(QStringLiteral("旧址"));
        list->append(machine);
    }
    return list;
}

// Records get an id, a name and a place but no icon, so an icon in a result comes from the stored
// entry or from the merge itself.
MachineList cloudList(const QStringList &ids)
{
    MachineList list;
    for (const QString &id : ids) {
        auto machine = std::make_shared<Machine>();
        machine->setMachineUUID(id);
        machine->setName(QStringLiteral("云端名称")); // the cloud's name never replaces a stored one
        machine->setLoc(QStringLiteral("广州"));
        list.append(machine);
    }
    return list;
}

// Absent values get a mark of their own, "-" for the name and "?" for the rest, so that an absent
// value and an empty one never compare as equal.
QStringList describe(const MachineList &list)
{
    QStringList out;
    for (const MachinePtr &m : list)
        out.append(m->machineUUID().value_or("?") + QLatin1Char('|') + m->name().value_or("-")
            + QLatin1Char('|') + m->icon().value_or("?") + QLatin1Char('|') + m->loc().value_or("?"));
    return out;
}

// Reads the list back through AppTools instead of looking at objects the test still holds, so the
// comparison is about what was stored.
QStringList describeStore()
{
    return describe(*AppTools::getMachineToLocal());
}

} // namespace

// Merging the cloud's purifiers into the local list in one pass gives exactly what adding them one
// by one gives.
class TestLocalMerge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Log::setSink([](const QString &) {});
    }
    void cleanupTestCase()
    {
        // The temporary directories are deleted with their tests, so the path must not go on
        // naming one of them.
        Log::setSink({});
        AppDataLocation::setPath(QString());
    }

    void merge_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("cloud");
        QTest::addColumn<QStringList>("expected");
        const QString icon1 = QStringLiteral("device_list_purifier_icon_1");
        const QString icon3 = QStringLiteral("device_list_purifier_icon_3");

        // With nothing stored, both records are new and take default names in the cloud's order,
        // numbered from 1.
        QTest::newRow("first launch, two in the cloud")
            << QStringList {} << QStringList {"AAAAAAAAAAAA0001", "BBBBBBBBBBBB0002"}
            << QStringList {"AAAAAAAAAAAA0001|沁澜宝-1|" + icon1 + "|广州",
                   "BBBBBBBBBBBB0002|沁澜宝-2|" + icon1 + "|广州"};
        // B, which the cloud does not list, keeps its old place and now stands first. C and A
        // follow in the cloud's order, with their stored names and icons but the cloud's place.
        QTest::newRow("two of three stored come again: kept, moved to the end")
            << QStringList {"AAAAAAAAAAAA0001|客厅|" + icon3, "BBBBBBBBBBBB0002|卧室|" + icon1,
                   "CCCCCCCCCCCC0003|书房|" + icon1}
            << QStringList {"CCCCCCCCCCCC0003", "AAAAAAAAAAAA0001"}
            << QStringList {"BBBBBBBBBBBB0002|卧室|" + icon1 + "|旧址",
                   "CCCCCCCCCCCC0003|书房|" + icon1 + "|广州", "AAAAAAAAAAAA0001|客厅|" + icon3 + "|广州"};
        // Identity is the first 12 characters of the id. The ids ending in 0001 and 9999 share
        // them, so the record joins the stored entry and only its id and place change.
        QTest::newRow("a new pass for a stored identity takes the new id")
            << QStringList {"AAAAAAAAAAAA0001|客厅|" + icon3} << QStringList {"AAAAAAAAAAAA9999"}
            << QStringList {"AAAAAAAAAAAA9999|客厅|" + icon3 + "|广州"};
        // Numbers 1 and 3 are taken, so C gets 2, and D has to skip 3 and gets 4.
        QTest::newRow("default names fill the gap")
            << QStringList {"AAAAAAAAAAAA0001|沁澜宝-1|" + icon1, "BBBBBBBBBBBB0002|沁澜宝-3|" + icon1}
            << QStringList {"CCCCCCCCCCCC0003", "DDDDDDDDDDDD0004"}
            << QStringList {"AAAAAAAAAAAA0001|沁澜宝-1|" + icon1 + "|旧址",
                   "BBBBBBBBBBBB0002|沁澜宝-3|" + icon1 + "|旧址",
                   "CCCCCCCCCCCC0003|沁澜宝-2|" + icon1 + "|广州",
                   "DDDDDDDDDDDD0004|沁澜宝-4|" + icon1 + "|广州"};
        // C is handled before A, yet A's number is already counted as taken: with 1 and 2 in use C
        // gets 3, A keeps 1 and D gets 4.
        QTest::newRow("refreshed default names keep their numbers, new ones take the next free")
            << QStringList {"AAAAAAAAAAAA0001|沁澜宝-1|" + icon1, "BBBBBBBBBBBB0002|沁澜宝-2|" + icon1}
            << QStringList {"CCCCCCCCCCCC0003", "AAAAAAAAAAAA0001", "DDDDDDDDDDDD0004"}
            << QStringList {"BBBBBBBBBBBB0002|沁澜宝-2|" + icon1 + "|旧址",
                   "CCCCCCCCCCCC0003|沁澜宝-3|" + icon1 + "|广州",
                   "AAAAAAAAAAAA0001|沁澜宝-1|" + icon1 + "|广州",
                   "DDDDDDDDDDDD0004|沁澜宝-4|" + icon1 + "|广州"};
        // The access-point pages store the id alone: such an entry is named as a new one is.
        QTest::newRow("a stored entry without a name takes the next free default name")
            << QStringList {"AAAAAAAAAAAA0001|-|" + icon3, "CCCCCCCCCCCC0003|沁澜宝-1|" + icon1}
            << QStringList {"AAAAAAAAAAAA0001", "BBBBBBBBBBBB0002"}
            << QStringList {"CCCCCCCCCCCC0003|沁澜宝-1|" + icon1 + "|旧址",
                   "AAAAAAAAAAAA0001|沁澜宝-2|" + icon3 + "|广州",
                   "BBBBBBBBBBBB0002|沁澜宝-3|" + icon1 + "|广州"};
        // An empty name is the one the user gave by clearing it: it stays, and takes no number.
        QTest::newRow("a stored entry with an empty name or icon")
            << QStringList {"AAAAAAAAAAAA0001||" + icon3, "BBBBBBBBBBBB0002|书房|"}
            << QStringList {"BBBBBBBBBBBB0002", "AAAAAAAAAAAA0001"}
            << QStringList {
                   "BBBBBBBBBBBB0002|书房|" + icon1 + "|广州", "AAAAAAAAAAAA0001||" + icon3 + "|广州"};
        // The cleared name of A uses up no number, so B, stored with no name at all, gets 1 and C
        // gets 2. B's empty icon is filled with the default one.
        QTest::newRow("a cleared name beside one stored without a name")
            << QStringList {"AAAAAAAAAAAA0001||" + icon3, "BBBBBBBBBBBB0002|-|"}
            << QStringList {"AAAAAAAAAAAA0001", "BBBBBBBBBBBB0002", "CCCCCCCCCCCC0003"}
            << QStringList {"AAAAAAAAAAAA0001||" + icon3 + "|广州",
                   "BBBBBBBBBBBB0002|沁澜宝-1|" + icon1 + "|广州",
                   "CCCCCCCCCCCC0003|沁澜宝-2|" + icon1 + "|广州"};
        // The second record finds the entry the first one has just made: one entry remains, with
        // the later id and the name numbered 1, and no number 2 is handed out.
        QTest::newRow("the same purifier twice in the cloud's list")
            << QStringList {} << QStringList {"AAAAAAAAAAAA0001", "AAAAAAAAAAAA0002"}
            << QStringList {"AAAAAAAAAAAA0002|沁澜宝-1|" + icon1 + "|广州"};
        // Entries of one identity are matched in file order, the entry a record joins last.
        QTest::newRow("one identity stored twice, listed twice")
            << QStringList {"AAAAAAAAAAAA0001|客厅|" + icon3, "AAAAAAAAAAAA0002|卧室|" + icon1,
                   "BBBBBBBBBBBB0002|书房|" + icon1}
            << QStringList {"AAAAAAAAAAAA0001", "AAAAAAAAAAAA0003"}
            << QStringList {"BBBBBBBBBBBB0002|书房|" + icon1 + "|旧址",
                   "AAAAAAAAAAAA0001|客厅|" + icon3 + "|广州", "AAAAAAAAAAAA0003|卧室|" + icon1 + "|广州"};
        // The stored id has 11 characters and is the beginning of the second record's id. Too
        // short to hold an identity, it matches only an id equal to it, so the second record
        // becomes an entry of its own.
        QTest::newRow("short ids match only whole")
            << QStringList {"AAAAAAAAAAA|x|" + icon1} << QStringList {"AAAAAAAAAAA", "AAAAAAAAAAAB"}
            << QStringList {"AAAAAAAAAAA|x|" + icon1 + "|广州", "AAAAAAAAAAAB|沁澜宝-1|" + icon1 + "|广州"};
    }

    void merge()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, cloud);
        QFETCH(QStringList, expected);

        // Each way of merging gets its own directory, and storedList() is called anew for each,
        // because lists hold shared pointers and a change made in the first run could otherwise
        // show in the second.
        QTemporaryDir oneByOne;
        AppDataLocation::setPath(oneByOne.path());
        AppTools::updateMachines(storedList(stored));
        for (const MachinePtr &machine : cloudList(cloud))
            AppTools::addMachineToLocal(machine);
        // Has to be read before the path moves on to the second directory, as describeStore()
        // reads whichever store the path names.
        const QStringList sequential = describeStore();

        QTemporaryDir batched;
        AppDataLocation::setPath(batched.path());
        AppTools::updateMachines(storedList(stored));
        const MachineList records = cloudList(cloud);
        LocalListMerge::addMachinesToLocal(records);
        // Both comparisons are needed: the table catches a mistake the two ways share, and the
        // sequential result catches a table row that does not describe adding one by one.
        QCOMPARE(describeStore(), expected);
        QCOMPARE(describeStore(), sequential);
    }

    // A merge handed the rows shown of a read works on them while they are what the store holds,
    // and reads the list again once anything changed it since; either way its outcome is the one
    // of a merge that reads the list. What the rows carry beyond their stored texts (states) is
    // neither read nor kept, and a row another screen holds is not handed over.
    void mergeFromRows_data()
    {
        QTest::addColumn<QString>("change"); // what happens between the rows' read and the merge
        QTest::newRow("rows current") << "none";
        QTest::newRow("a rename written") << "rename";
        QTest::newRow("a delete written") << "delete";
        QTest::newRow("a purifier added") << "add";
        QTest::newRow("the file replaced under the app") << "file";
    }
    void mergeFromRows()
    {
        QFETCH(QString, change);
        QTemporaryDir dir;
        AppDataLocation::setPath(dir.path());
        // Sorted by name these show as B, D, C, A: the nameless entry first, then 书, 卧 and 客 by
        // character code. The file positions of the rows are thus 2, 3, 0, 1, so shown order and
        // file order really differ.
        const QStringList stored {"CCCCCCCCCCCC3333|卧室|icon_c", "AAAAAAAAAAAA1111|客厅|icon_a",
            "BBBBBBBBBBBB2222|-|", "DDDDDDDDDDDD4444|书房|icon_d"};
        AppTools::updateMachines(storedList(stored));
        // The "file" case removes this file later and checks that the removal worked, so the write
        // must have reached the disk by then.
        DiskWriter::drain();
        // The rows as the list screen shows them: by name, with states, one open in a screen.
        quint64 generation = 0;
        // The read also fills in the generation. Together with the positions, which give each
        // shown row's place in the file, it goes to storedOfRows() so that the merge can relate
        // the sorted rows to the stored list.
        const MachineListPtr rows = AppTools::getMachineToLocal(&generation);
        const QList<qsizetype> positions = MachineListOrder::order(*rows);
        MachineListOrder::arrange(*rows, positions);
        // State and address are no part of the stored texts. They are set here to show later that
        // the merge leaves them on the rows and that storing drops them.
        for (const MachinePtr &row : *rows) {
            row->setMachineState(QStringLiteral("online"));
            row->setIp(QStringLiteral("127.0.0.1"));
        }
        // This second shared pointer to D plays the part of another screen holding the row. D is
        // among the stored entries, so the search finds it.
        const MachinePtr opened = *std::find_if(rows->cbegin(), rows->cend(),
            [](const MachinePtr &row) { return row->machineUUID() == QStringLiteral("DDDDDDDDDDDD4444"); });

        if (change == "rename" || change == "delete") {
            // The change is made on a read of its own and then written, so the rows keep their old
            // content and are out of date. Rename touches C, the first in the file, and delete
            // drops D, the last.
            const MachineListPtr now = AppTools::getMachineToLocal();
            if (change == "rename")
                now->first()->setName(QStringLiteral("阳台"));
            else
                now->removeLast();
            AppTools::updateMachines(now);
        } else if (change == "add") {
            auto added = std::make_shared<Machine>();
            added->setMachineUUID(QStringLiteral("FFFFFFFFFFFF6666"));
            AppTools::addMachineToLocal(added);
        } else if (change == "file") {
            // The replacement is written in another directory and copied over with QFile, so the
            // file at the first path changes without AppTools writing there.
            QTemporaryDir other;
            AppDataLocation::setPath(other.path());
            AppTools::updateMachines(
                storedList({"CCCCCCCCCCCC3333|卧室|icon_c", "EEEEEEEEEEEE5555|厨房|icon_e"}));
            DiskWriter::drain();
            // The path has to be taken while the other directory is still the current one, as
            // machinesFilePath() follows the data path.
            const QString replacement = AppTools::machinesFilePath();
            AppDataLocation::setPath(dir.path());
            // QFile::copy() does not overwrite an existing file, so the old one has to go first.
            QVERIFY(QFile::remove(AppTools::machinesFilePath()));
            QVERIFY(QFile::copy(replacement, AppTools::machinesFilePath()));
        }

        // A joins a stored entry and G is new, so one merge covers both outcomes.
        const MachineList cloud = cloudList({"AAAAAAAAAAAA1111", "GGGGGGGGGGGG7777"});
        // The merge that reads the list by itself is the reference. It must store nothing, or the
        // rows would already be out of date for the second merge and "rows current" could not keep
        // any of them.
        const LocalListMerge::Result read = LocalListMerge::merge(cloud);
        const std::optional<LocalListMerge::Stored> shown
            = LocalListMerge::storedOfRows(*rows, positions, generation);
        // A value is expected for outdated rows too: whether the rows still match the store is
        // settled inside merge(), not while they are being collected.
        QVERIFY(shown);
        const LocalListMerge::Result merged = LocalListMerge::merge(cloud, &*shown);
        QCOMPARE(describe(*merged.merged), describe(*read.merged));
        QCOMPARE(merged.origins, read.origins);
        QCOMPARE(merged.storedCount, read.storedCount);
        QCOMPARE(merged.changesLocal, read.changesLocal);
        for (const MachinePtr &row : *rows)
            QCOMPARE(row->machineState(), std::optional<QString>(QStringLiteral("online")));

        // Current rows are the merged list's kept entries, but for the one another screen holds.
        qsizetype rowsKept = 0;
        // contains() compares pointers, so this counts the very row objects that went into the
        // merged list and not entries that merely look alike.
        for (const MachinePtr &entry : *merged.merged)
            rowsKept += rows->contains(entry);
        // With current rows these are C and B: D is held by another screen and A is joined by a
        // cloud record. After a change the list is read again, so none of the row objects appear.
        QCOMPARE(rowsKept, change == "none" ? 2 : 0);
        QVERIFY(!merged.merged->contains(opened));

        // Storing strips state and address from the merged entries, among them the row objects
        // taken over. D keeps its state because the merged list has another object in its place.
        LocalListMerge::store(merged);
        for (const MachinePtr &entry : *merged.merged) {
            QVERIFY(!entry->machineState());
            QVERIFY(entry->ip().isEmpty());
        }
        QCOMPARE(opened->machineState(), std::optional<QString>(QStringLiteral("online")));
        QCOMPARE(describeStore(), describe(*read.merged));
    }

    // Whether merging the cloud's list would store anything new; the order of the entries aside,
    // which the rows do not show.
    void changesLocal_data()
    {
        QTest::addColumn<QStringList>("stored"); // "id|name|icon|place", "-" for an absent value
        QTest::addColumn<QStringList>("cloud"); // "id|place"
        QTest::addColumn<bool>("changes");
        const QString a = QStringLiteral("AAAAAAAAAAAA0001"), b = QStringLiteral("BBBBBBBBBBBB0002");
        // The separators are part of this text: a + "|客厅" + icon1 + "广州" makes the four fields,
        // and a + "|" + icon1 + "广州" leaves the name empty.
        const QString icon1 = QStringLiteral("|device_list_purifier_icon_1|");
        const QStringList both {a + "|客厅" + icon1 + "广州", b + "|卧室" + icon1 + "广州"};

        QTest::newRow("all stored, in another order")
            << both << QStringList {b + "|广州", a + "|广州"} << false;
        // A purifier the cloud does not list stays stored as it is, so B's absence from the cloud
        // changes nothing.
        QTest::newRow("the cloud lists fewer") << both << QStringList {a + "|广州"} << false;
        QTest::newRow("a purifier the store lacks")
            << both << QStringList {a + "|广州", "CCCCCCCCCCCC0003|广州"} << true;
        QTest::newRow("first launch") << QStringList {} << QStringList {a + "|广州"} << true;
        // The first 12 characters match A, but the id is stored whole, so a new ending has to be
        // written.
        QTest::newRow("a new pass") << both << QStringList {"AAAAAAAAAAAA9999|广州"} << true;
        QTest::newRow("another place") << both << QStringList {a + "|北京"} << true;
        QTest::newRow("no place stored")
            << QStringList {a + "|客厅" + icon1 + "-"} << QStringList {a + "|广州"} << true;
        QTest::newRow("no place on either side")
            << QStringList {a + "|客厅" + icon1 + "-"} << QStringList {a + "|-"} << false;
        // The merge would give this entry a default name, so there is something to store although
        // id and place agree.
        QTest::newRow("a stored entry without a name")
            << QStringList {a + "|-" + icon1 + "广州"} << QStringList {a + "|广州"} << true;
        QTest::newRow("a name the user cleared")
            << QStringList {a + "|" + icon1 + "广州", b + "|卧室" + icon1 + "广州"}
            << QStringList {b + "|广州", a + "|广州"} << false;
        QTest::newRow("a stored entry without an icon")
            << QStringList {a + "|客厅|-|广州"} << QStringList {a + "|广州"} << true;
        // Merged in turn, the second record takes the place of the first.
        QTest::newRow("one purifier twice in the cloud, stored as the last")
            << QStringList {"AAAAAAAAAAAA0002|客厅" + icon1 + "广州"}
            << QStringList {a + "|广州", "AAAAAAAAAAAA0002|广州"} << false;
        // Two entries of one identity, listed with each other's pass and place: each record takes
        // the other's entry, and the store holds the same entries as before.
        QTest::newRow("one identity stored twice, listed the other way round")
            << QStringList {a + "|客厅" + icon1 + "北京", "AAAAAAAAAAAA0002|客厅" + icon1 + "广州"}
            << QStringList {"AAAAAAAAAAAA0002|广州", a + "|北京"} << false;
        // The first record takes A's entry and changes nothing. The second takes the other entry
        // and turns its place from 广州 to 北京, which has to be stored.
        QTest::newRow("one identity stored twice, listed with one place changed")
            << QStringList {a + "|客厅" + icon1 + "广州", "AAAAAAAAAAAA0002|卧室" + icon1 + "广州"}
            << QStringList {a + "|广州", "AAAAAAAAAAAA0002|北京"} << true;
    }
    void changesLocal()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, cloud);
        QFETCH(bool, changes);
        const auto value = [](const QString &text) {
            return text == QLatin1String("-") ? std::nullopt : std::optional<QString>(text);
        };
        QTemporaryDir dir;
        AppDataLocation::setPath(dir.path());
        // Built by hand because storedList() gives every entry the same place and cannot leave an
        // icon absent, and both matter here.
        auto entries = std::make_shared<MachineList>();
        for (const QString &text : stored) {
            const QStringList parts = text.split(QLatin1Char('|'));
            auto machine = std::make_shared<Machine>();
            machine->setMachineUUID(parts.value(0));
            machine->setName(value(parts.value(1)));
            machine->setIcon(value(parts.value(2)));
            machine->setLoc(value(parts.value(3)));
            entries->append(machine);
        }
        AppTools::updateMachines(entries);
        MachineList records;
        for (const QString &text : cloud) {
            auto machine = std::make_shared<Machine>();
            machine->setMachineUUID(text.section(QLatin1Char('|'), 0, 0));
            machine->setLoc(value(text.section(QLatin1Char('|'), 1)));
            records.append(machine);
        }
        // Taken before the question is asked, so it serves twice: to show that asking writes
        // nothing, and as the starting point for the merge below.
        QStringList before = describeStore();
        QCOMPARE(LocalListMerge::changesLocal(records), changes);
        QCOMPARE(describeStore(), before); // asking stores nothing

        // It says what the merge then does.
        LocalListMerge::addMachinesToLocal(records);
        QStringList after = describeStore();
        // Merging moves joined entries to the end, so A, B met by the cloud's B, A is stored as B,
        // A. Sorting both lists keeps that move from counting as a change.
        before.sort();
        after.sort();
        QCOMPARE(after != before, changes);
    }
};

QTEST_GUILESS_MAIN(TestLocalMerge)
#include "tst_local_merge.moc"
