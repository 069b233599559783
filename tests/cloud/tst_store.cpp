/*
 * Drives the stored purifier list through adding, rewriting, renaming, refusing and keeping aside,
 * and then checks the values stored next to it: user defaults, unbound ids, the cached app id,
 * names and icons. Lists enter either through AppTools, MachinesStore and MachinesFile or as raw
 * bytes put straight into the file, and the results are read both through those classes and from
 * the bytes on disk. List writes are handed to DiskWriter, so the file tells the outcome only
 * after a drain, which the reading helpers do first. The store's copy, its parse counter and the
 * log sink are shared by the whole process, so tests compare differences in the counter and take
 * their sink out again.
 */
#include "PropertyListBytes.h"
#include "StoreFixture.h"

#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/store/CacheManager.h"
#include "core/store/MachinesCapacity.h"
#include "core/store/MachinesFile.h"
#include "core/store/MachinesStore.h"
#include "platform/Bundle.h"
#include "platform/DiskWriter.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/PropertyListBounds.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <numeric>
#include <plist/plist.h>

namespace {

// An empty icon leaves the "machine_icon" key out altogether, while an empty name is stored as an
// empty text. The two are different cases for the code under test: a missing key gets a default,
// an empty name is kept.
QVariantMap entry(const QString &id, const QString &name, const QString &icon = QString())
{
    QVariantMap e {{"machine_id", id}, {"machine_name", name}};
    if (!icon.isEmpty())
        e.insert("machine_icon", icon);
    return e;
}

// The name and the icon differ from every default and from the stored values the tests use, so a
// result shows at once whether the cloud's values or the stored ones won. A location of nullopt
// stands for a purifier without one.
MachinePtr machine(const QString &id, const std::optional<QString> &loc = std::nullopt)
{
    auto m = std::make_shared<Machine>();
    m->setMachineUUID(id);
    m->setName(QStringLiteral("from the cloud"));
    m->setIcon(QStringLiteral("device_list_purifier_icon_4"));
    m->setLoc(loc);
    return m;
}

// What the file holds once the writes handed over are done.
QVariantList storedEntries()
{
    // Writes are handed over and done later, so without the drain this could read the file as it
    // was before the last change. A missing or unreadable file comes out as an empty list here, so
    // a test that must tell those apart reads the file in another way.
    DiskWriter::drain();
    return PropertyList::read(AppTools::machinesFilePath()).value_or(QVariant()).toList();
}

void writeListFile(const QByteArray &bytes)
{
    // The bytes go to the file without passing through MachinesStore, so the store has to notice
    // the change by itself. Truncating rewrites the same file in place, which is a different case
    // from replacing it by a rename.
    QFile f(AppTools::machinesFilePath());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray listFileBytes(const QString &path = AppTools::machinesFilePath())
{
    // Pending writes finish first, so the bytes are those of the last write handed over. A file
    // that cannot be opened gives an empty array.
    DiskWriter::drain();
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The copies of the list kept aside as "machines.plist.<kind>-<time>", full paths.
QStringList keptAside(const QString &kind)
{
    DiskWriter::drain();
    const QDir documents(AppDataLocation::documents());
    QStringList paths;
    for (const QString &name :
        documents.entryList({QStringLiteral("machines.plist.") + kind + QStringLiteral("-*")}, QDir::Files))
        paths.append(documents.filePath(name));
    return paths;
}

// The list file as an earlier run left it, an hour ago, which the store knows nothing of.
void ageFile(const QString &path)
{
    QFile file(path);
    // The file has to be open for its time to be set. A QVERIFY that fails in this helper records
    // the failure and leaves the helper only; the calling test runs on.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    // The store may still hold what it knew of this file from before. Forgetting it makes the next
    // read parse the file once, as the first read after a launch does.
    MachinesStore::forget(path);
}

// How many levels below the root the deepest value lies.
int depthOf(const QVariant &value)
{
    // Starting at -1 makes a plain value and an empty container both 0 deep. A list holding a list
    // holding a text gives 0 for the text, 1 for the inner list and 2 for the outer one.
    int below = -1;
    if (value.typeId() == QMetaType::QVariantList)
        for (const QVariant &item : value.toList())
            below = std::max(below, depthOf(item));
    else if (value.typeId() == QMetaType::QVariantMap)
        for (const QVariant &item : value.toMap())
            below = std::max(below, depthOf(item));
    return below + 1;
}

} // namespace

// Each slot named with "_data" fills the table for the slot of the same name without that ending,
// which then runs once per row. The class has no fields, so whatever carries over from one test to
// the next lies in the static state of the classes under test.
class TestStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "before" is the list in the file, "id" the purifier added and "after" the whole list
    // expected. Lists compare in order, so each row also fixes where the new entry stands, which
    // is at the end.
    void addMachine_data()
    {
        QTest::addColumn<QVariantList>("before");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QVariantList>("after");

        // An entry that has no icon yet is stored with this one, so it shows up in the expected
        // result of each row whose purifier had none before.
        const QString icon1 = QStringLiteral("device_list_purifier_icon_1");
        // For an empty "before" the test writes no file at all, so this row also covers adding to
        // a list that does not exist yet.
        QTest::newRow("first purifier")
            << QVariantList {} << "AAAABBBBCCCC1111"
            << QVariantList {QVariantMap {{"machine_id", "AAAABBBBCCCC1111"},
                   {"machine_name", QStringLiteral("沁澜宝-1")}, {"machine_icon", icon1},
                   {"machine_loc", QStringLiteral("广州")}}};
        // The same purifier with a new pass: its entry moves to the end, keeps name and icon, takes the new
        // id.
        QTest::newRow("same twelve, new pass")
            << QVariantList {entry("AAAABBBBCCCC1111", "Bedroom", "device_list_purifier_icon_3"),
                   entry("DDDDEEEEFFFF2222", QStringLiteral("沁澜宝-1"), icon1)}
            << "AAAABBBBCCCC9999"
            << QVariantList {entry("DDDDEEEEFFFF2222", QStringLiteral("沁澜宝-1"), icon1),
                   QVariantMap {{"machine_id", "AAAABBBBCCCC9999"}, {"machine_name", "Bedroom"},
                       {"machine_icon", "device_list_purifier_icon_3"},
                       {"machine_loc", QStringLiteral("广州")}}};
        // The new name takes the lowest free number and not the count plus one. With 1 and 3 taken
        // the result is 2, where counting two entries and adding one would give 3, a name already
        // in use.
        QTest::newRow("default name fills the gap")
            << QVariantList {entry("111111111111aaaa", QStringLiteral("沁澜宝-1")),
                   entry("333333333333aaaa", QStringLiteral("沁澜宝-3"))}
            << "222222222222aaaa"
            << QVariantList {entry("111111111111aaaa", QStringLiteral("沁澜宝-1")),
                   entry("333333333333aaaa", QStringLiteral("沁澜宝-3")),
                   QVariantMap {{"machine_id", "222222222222aaaa"},
                       {"machine_name", QStringLiteral("沁澜宝-2")}, {"machine_icon", icon1},
                       {"machine_loc", QStringLiteral("广州")}}};
        // With 1 and 2 taken there is no gap, so the number goes one past the last and the third
        // purifier becomes number 3.
        QTest::newRow("default name after the last")
            << QVariantList {entry("111111111111aaaa", QStringLiteral("沁澜宝-1")),
                   entry("222222222222aaaa", QStringLiteral("沁澜宝-2"))}
            << "333333333333aaaa"
            << QVariantList {entry("111111111111aaaa", QStringLiteral("沁澜宝-1")),
                   entry("222222222222aaaa", QStringLiteral("沁澜宝-2")),
                   QVariantMap {{"machine_id", "333333333333aaaa"},
                       {"machine_name", QStringLiteral("沁澜宝-3")}, {"machine_icon", icon1},
                       {"machine_loc", QStringLiteral("广州")}}};
        // Only the first twelve characters count, and the first match wins.
        QTest::newRow("eleven characters differ")
            << QVariantList {entry("AAAABBBBCCC01111", "kept")} << "AAAABBBBCCCC1111"
            << QVariantList {entry("AAAABBBBCCC01111", "kept"),
                   QVariantMap {{"machine_id", "AAAABBBBCCCC1111"},
                       {"machine_name", QStringLiteral("沁澜宝-1")}, {"machine_icon", icon1},
                       {"machine_loc", QStringLiteral("广州")}}};
        // An entry without an icon takes the first, as a new one does; its name stays.
        QTest::newRow("stored id of twelve")
            << QVariantList {entry("AAAABBBBCCCC", "Office")} << "AAAABBBBCCCC1111"
            << QVariantList {QVariantMap {{"machine_id", "AAAABBBBCCCC1111"}, {"machine_name", "Office"},
                   {"machine_icon", icon1}, {"machine_loc", QStringLiteral("广州")}}};
        // The access-point pages store the id alone; bound later, the purifier is named as a new one is.
        QTest::newRow("stored id alone")
            << QVariantList {entry("111111111111aaaa", QStringLiteral("沁澜宝-1")),
                   QVariantMap {{"machine_id", "AAAABBBBCCCC1111"}}}
            << "AAAABBBBCCCC1111"
            << QVariantList {entry("111111111111aaaa", QStringLiteral("沁澜宝-1")),
                   QVariantMap {{"machine_id", "AAAABBBBCCCC1111"},
                       {"machine_name", QStringLiteral("沁澜宝-2")}, {"machine_icon", icon1},
                       {"machine_loc", QStringLiteral("广州")}}};
        // A name the user cleared is the name the user gave: bound again, it stays empty.
        QTest::newRow("stored empty name, name and icon kept")
            << QVariantList {entry("AAAABBBBCCCC1111", "", "device_list_purifier_icon_3")}
            << "AAAABBBBCCCC1111"
            << QVariantList {QVariantMap {{"machine_id", "AAAABBBBCCCC1111"}, {"machine_name", ""},
                   {"machine_icon", "device_list_purifier_icon_3"}, {"machine_loc", QStringLiteral("广州")}}};
        // A cleared name takes up no number, so the entry stored with its id alone gets number 1,
        // while the empty name beside it is left as it is. This tells a missing name key from a
        // present but empty one.
        QTest::newRow("stored id alone beside a cleared name")
            << QVariantList {entry("111111111111aaaa", ""), QVariantMap {{"machine_id", "AAAABBBBCCCC1111"}}}
            << "AAAABBBBCCCC1111"
            << QVariantList {entry("111111111111aaaa", ""),
                   QVariantMap {{"machine_id", "AAAABBBBCCCC1111"},
                       {"machine_name", QStringLiteral("沁澜宝-1")}, {"machine_icon", icon1},
                       {"machine_loc", QStringLiteral("广州")}}};
    }

    void addMachine()
    {
        QFETCH(QVariantList, before);
        QFETCH(QString, id);
        QFETCH(QVariantList, after);
        StoreFixture store;
        // The list is put in place before the app's first call, so it plays the part of one left
        // by an earlier run. An empty list is left unwritten, which leaves the file missing.
        if (!before.isEmpty())
            QVERIFY(PropertyList::write(AppTools::machinesFilePath(), before));
        // Each row is added with the same location, which is why every added entry in the table
        // carries that "machine_loc", even where the stored entry had none.
        AppTools::addMachineToLocal(machine(id, QStringLiteral("广州")));
        QCOMPARE(storedEntries(), after);
    }

    void addedMachineTakesOverNameAndIcon()
    {
        StoreFixture store;
        QVERIFY(PropertyList::write(AppTools::machinesFilePath(),
            QVariantList {entry("AAAABBBBCCCC1111", "Study", "device_list_purifier_icon_2")}));
        // The stored id and this one agree in their first twelve characters, AAAABBBBCCCC, and
        // differ only in the pass, 1111 against 2222. They count as the same purifier, so the
        // stored name and icon win over those set by machine().
        const MachinePtr m = machine("AAAABBBBCCCC2222");
        AppTools::addMachineToLocal(m);
        // Adding also changes the record passed in, not just the file, so a caller that goes on
        // using it shows the name and icon the user had chosen before.
        QCOMPARE(m->name(), std::optional<QString>(QStringLiteral("Study")));
        QCOMPARE(m->icon(), std::optional<QString>(QStringLiteral("device_list_purifier_icon_2")));
        // Without a location the entry has no "machine_loc" at all.
        QVERIFY(!storedEntries().first().toMap().contains("machine_loc"));
    }

    // A record that holds the id alone takes the default name and icon it is stored with.
    void addedMachineTakesOverDefaults()
    {
        StoreFixture store;
        QVERIFY(PropertyList::write(
            AppTools::machinesFilePath(), QVariantList {QVariantMap {{"machine_id", "AAAABBBBCCCC1111"}}}));
        const MachinePtr m = machine("AAAABBBBCCCC1111"); // the cloud's name and icon do not count
        AppTools::addMachineToLocal(m);
        QCOMPARE(m->name(), std::optional<QString>(QStringLiteral("沁澜宝-1")));
        QCOMPARE(m->icon(), std::optional<QString>(QStringLiteral("device_list_purifier_icon_1")));
    }

    // A file the app cannot read faithfully reads as empty and is kept aside whole before a new
    // list takes its place. U+0000 cannot pass through the property-list library's C strings, so
    // a file holding one is no list the app can keep faithfully either; nor can a list nested so
    // deep, or standing for so many values, that building it would run the stack or the memory out.
    void unreadableListIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("XML, 200,000 nested arrays") << PropertyListBytes::nestedXml(200000);
        QTest::newRow("binary, 100,000 nested arrays") << PropertyListBytes::nestedBinary(100000);
        // Naming the next level twice doubles the number of values at each step, so 40 levels
        // stand for about 2 to the power of 40 values, roughly a million million. The file itself
        // stays small, so its size alone cannot give the reason to refuse it.
        QTest::newRow("binary, 40 levels naming the next twice") << PropertyListBytes::doublingBinary(40);
        QTest::newRow("cut short") << QByteArray(
            "<?xml version=\"1.0\"?><plist><array><dict><key>machine_id");
        QTest::newRow("binary, in a text") << QByteArray::fromHex(
            "62706c6973743030a101d2020304055a6d616368696e655f69645c6d616368696e655f6e616d655f1011414141"
            "41424242424343434300313131315161080a0f1a273b00000000000001010000000000000006000000000000000000"
            "0000000000003d");
        QTest::newRow("binary, in a key") << QByteArray::fromHex(
            "62706c6973743030a101d2020304055c6d616368696e65006e616d655a6d616368696e655f69645161"
            "5f101041414141424242424343434331313131080a0f1c2729000000000000010100000000000000060000000000"
            "000000000000000000003c");
        QTest::newRow("binary, in a UTF-16 text") << QByteArray::fromHex(
            "62706c6973743030a101d2020304055a6d616368696e655f69645c6d616368696e655f6e616d655f10104141414142"
            "4242424343434331313131635ba200005385080a0f1a273a00000000000001010000000000000006000000000000"
            "00000000000000000041");
        QTest::newRow("binary, in a UTF-16 key") << QByteArray::fromHex(
            "62706c6973743030a101d2020304055a6d616368696e655f6964625ba200005f101041414141424242424343434331"
            "3131315161080a0f1a1f3200000000000001010000000000000006000000000000000000000000000000"
            "34");
        // The head and the tail are well formed and hold one dictionary in one array, so in the
        // rows built from them the refusal comes from what is put in between, or from the size it
        // adds.
        const QByteArray head("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict>");
        const QByteArray tail("</dict></array></plist>");
        QTest::newRow("XML, a character reference in a text")
            << head + "<key>machine_id</key><string>AAAABBBBCCCC&#0;1111</string>" + tail;
        QTest::newRow("XML, a character reference in a key") << head
                + "<key>machine_id</key><string>AAAABBBBCCCC1111</string><key>a&#x0;b</key><string>x</string>"
                + tail;
        // A C string ends at its first zero byte, so the literal cannot carry one into the
        // QByteArray. The '@' keeps its place and is turned into the zero byte afterwards, when
        // the array already knows its full length.
        QTest::newRow("XML, a raw byte in a text") << head
                + QByteArray("<key>machine_id</key><string>AAAABBBBCCCC@1111</string>").replace('@', '\0')
                + tail;
        QTest::newRow("XML, a raw byte in a key") << head
                + QByteArray("<key>machine@id</key><string>AAAABBBBCCCC1111</string>").replace('@', '\0')
                + tail;
        // Lists the reader refuses before the library parses them: the parse would take seconds.
        const PropertyListBounds::Limits &limits = MachinesCapacity::kLimits;
        // The one entry is sound and the padding sits in a comment. The spaces alone reach the
        // byte limit and the markup around them goes past it, so size is the sole reason for the
        // refusal.
        QTest::newRow("larger than any list the app writes") << head
                + "<key>machine_id</key><string>AAAABBBBCCCC1111</string><!--"
                + QByteArray(limits.maxBytes, ' ') + "-->" + tail;
        // Each reference stands for a plain letter, so no zero character is involved here. The
        // 50,000 references of five bytes make 250,000 bytes of text that still has to be resolved
        // one reference at a time.
        QTest::newRow("XML, a text of 50,000 references") << head + "<key>machine_id</key><string>"
                + QByteArray("&#65;").repeated(50000) + "</string>" + tail;
        QByteArray keys;
        // The loop includes its upper bound, so it makes one key more than the limit. Numbering
        // the keys keeps them distinct, and so none of them can be merged as a duplicate.
        for (qsizetype n = 0; n <= limits.maxKeys; ++n)
            keys += "<key>" + QByteArray::number(n) + "</key><string>x</string>";
        QTest::newRow("XML, a dictionary of more keys than an entry holds") << head + keys + tail;
        // Objects are numbered from 0 in the order they are added, and other objects name them by
        // that number. The order of the calls is therefore part of the data: 0 is the array, 1 the
        // dictionary, 2 the shared text, and the keys follow from 3.
        PropertyListBytes::Binary wide;
        // All values name object 2, the one text "x", so the number of keys is what grows past the
        // limit and not the number of texts used as values.
        QList<int> keyIndexes(limits.maxKeys + 1), values(limits.maxKeys + 1, 2);
        wide.array({1});
        // The dictionary is added before its keys exist, so their numbers are worked out ahead:
        // keys "0", "1" and "2" will be objects 3, 4 and 5. Adding another object before the keys
        // would shift them and break these references.
        std::iota(keyIndexes.begin(), keyIndexes.end(), 3);
        wide.dict(keyIndexes, values);
        wide.ascii("x");
        for (qsizetype n = 0; n <= limits.maxKeys; ++n)
            wide.ascii(QByteArray::number(n));
        QTest::newRow("binary, a dictionary of more keys than an entry holds") << wide.bytes();

        // Lists that build more than the largest list holds: the library builds an object once
        // for every reference to it.
        QTest::newRow("binary, 2,000,000 references to one empty dictionary")
            << PropertyListBytes::sharedEmptyDictionary(2000000);
        QTest::newRow("binary, 700,000 references to a one-key dictionary")
            << PropertyListBytes::sharedOneKeyDictionary(700000);
        PropertyListBytes::Binary longText;
        // The division rounds down and the added one makes up for it, so the total always passes
        // the limit. With a limit of 10,000 bytes, say, 10,000 / 4096 is 2, and three references
        // make 12,288 bytes. The file stores the text just once, so only counting it per reference
        // finds the excess.
        longText.array(QList<int>(int(limits.maxTextBytes / 4096) + 1, 1));
        longText.ascii(QByteArray(4096, 'x'));
        QTest::newRow("binary, a text referenced for more text than the list holds") << longText.bytes();
        QTest::newRow("XML, more empty dictionaries than the list holds purifiers")
            << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><array>")
                + QByteArray("<dict/>").repeated(MachinesCapacity::kMaxPurifiers + 1) + "</array></plist>";
        // There are as many elements as the limit allows values, and the array around them is one
        // more, so the list stands exactly one past the bound.
        QTest::newRow("XML, more values than the list holds")
            << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><array>")
                + QByteArray("<true/>").repeated(qsizetype(limits.maxValues)) + "</array></plist>";
    }
    void unreadableListIsKeptAside()
    {
        QFETCH(QByteArray, file);
        StoreFixture store;
        writeListFile(file);
        // Asks the reader itself, under the list's own limits, so that the empty list in the next
        // check is known to come from a refusal and not from a list that happened to be empty.
        QVERIFY(!PropertyList::fromData(file, MachinesCapacity::kLimits));
        // Reading comes before the first write on purpose: a refused file gives an empty list and
        // not an error, and this read must not touch the file, since its bytes are compared
        // further down.
        QVERIFY(AppTools::getMachineToLocal()->isEmpty());
        AppTools::addMachineToLocal(machine("AAAABBBBCCCC1111"));
        // Just the new purifier is in the list. Nothing is salvaged from the refused file, which
        // is why the whole of it has to survive in the copy.
        QCOMPARE(storedEntries().size(), 1);
        const QStringList aside = keptAside(QStringLiteral("unreadable"));
        QCOMPARE(aside.size(), 1);
        // The copy is compared byte for byte, so a copy that had been parsed and written out again
        // would fail here.
        QCOMPARE(listFileBytes(aside.first()), file);

        // A whole rewrite does the same for a file that went bad since.
        writeListFile("garbage");
        AppTools::updateMachines(std::make_shared<MachineList>());
        // The copy from the first write is still there, so the second damaged file has to bring
        // the count to two and not take the first one's place.
        QCOMPARE(keptAside(QStringLiteral("unreadable")).size(), 2);
    }

    // The largest lists the app writes read back whole: the reader takes every list the writer
    // writes.
    void largestListsReadBack_data()
    {
        QTest::addColumn<QVariantList>("entries");
        // Builds entries with distinct ids of sixteen characters, the length of a twelve-character
        // id with its pass: number 7 becomes AB00000000000007. An empty location leaves the key
        // out, so a row can spend its bytes on names instead.
        const auto list = [](qsizetype count, const QString &name, const QString &loc) {
            QVariantList entries;
            entries.reserve(count);
            for (qsizetype n = 0; n < count; ++n) {
                QVariantMap e {{MachinesFile::kId, QStringLiteral("AB%1").arg(n, 14, 10, QLatin1Char('0'))},
                    {MachinesFile::kName, name},
                    {MachinesFile::kIcon, QStringLiteral("device_list_purifier_icon_5")}};
                if (!loc.isEmpty())
                    e.insert(MachinesFile::kLoc, loc);
                entries.append(e);
            }
            return entries;
        };
        // The '&' is the costly case: XML has to write it as "&amp;", five bytes for one
        // character. A limit that counted characters and forgot the escaping would let the writer
        // make a file that the reader refuses.
        const QString longestName = QStringLiteral("&").repeated(MachinesCapacity::kMaxNameLength);
        QTest::newRow("8,228 purifiers, empty names") << list(8228, QString(), QStringLiteral("广州"));
        // Five characters repeated 30 times and two digits make the 152 characters. Each Chinese
        // character takes three bytes in UTF-8, so a name is 452 bytes long, and a list counted in
        // characters would look much smaller than it is.
        QTest::newRow("3,000 purifiers, names of 152 characters") << list(
            3000, QStringLiteral("客厅净化器").repeated(30) + QStringLiteral("01"), QStringLiteral("广州"));
        // The middle entry is replaced by one with an id and a location but no name, so a missing
        // key next to a huge value has to come back as it was. The 41,500 '&' fill 207,500 bytes
        // once escaped.
        QVariantList oneLocation = list(3, QStringLiteral("x"), QString());
        oneLocation[1] = QVariantMap {{MachinesFile::kId, QStringLiteral("AAAABBBBCCCC1111")},
            {MachinesFile::kLoc, QStringLiteral("&").repeated(41500)}};
        QTest::newRow("one location of 41,500 &") << oneLocation;
        // Several bounds are approached at once: the number of purifiers, the length of each name
        // and one long location. Entry 0 is replaced and not added, so the count stays at the
        // maximum and does not go past it.
        QVariantList withLocation = list(MachinesCapacity::kMaxPurifiers, longestName, QString());
        withLocation[0] = QVariantMap {{MachinesFile::kId, QStringLiteral("AAAABBBBCCCC1111")},
            {MachinesFile::kName, longestName}, {MachinesFile::kLoc, QStringLiteral("&").repeated(41500)}};
        QTest::newRow("as many purifiers as the list holds, the longest names, a location of 41,500 &")
            << withLocation;
    }
    void largestListsReadBack()
    {
        QFETCH(QVariantList, entries);
        StoreFixture store;
        const QString path = AppTools::machinesFilePath();
        // This goes to MachinesFile itself and not through MachinesStore, whose reads may be
        // answered from its copy. The comparison with a filled optional fails both for a list that
        // differs and for one that is refused.
        QVERIFY(MachinesFile::write(path, entries));
        QCOMPARE(MachinesFile::read(path), std::optional<QVariantList>(entries));
    }

    // A list the reader would refuse is never written: the file that is there stays, whole.
    void listPastTheCapacityStaysUnwritten_data()
    {
        QTest::addColumn<QVariantList>("entries");
        const QVariantMap sound = entry("AAAABBBBCCCC1111", QStringLiteral("客厅"));
        QVariantMap references = sound;
        // Escaped, these make 250,000 bytes of location. The table above has 41,500 of the same
        // character reading back whole, so the two rows close in on the bound from both sides.
        references.insert(MachinesFile::kLoc, QStringLiteral("&").repeated(50000));
        QTest::newRow("a location of 50,000 &") << QVariantList {sound, references};
        QVariantMap longName = sound;
        // The name alone uses up every byte the list may have, so the keys and the markup around
        // it are enough to push the file past the limit, with a single entry in the list.
        longName.insert(MachinesFile::kName, QStringLiteral("x").repeated(MachinesCapacity::kMaxBytes));
        QTest::newRow("a name longer than the list's bytes") << QVariantList {longName};
        // The entries are as small as they can be, an id of one letter and nothing else, so that
        // the number of purifiers gives the reason to refuse and not the size of the file.
        QTest::newRow("one purifier more than the list holds")
            << QVariantList(MachinesCapacity::kMaxPurifiers + 1, QVariantMap {{MachinesFile::kId, "A"}});
    }
    void listPastTheCapacityStaysUnwritten()
    {
        QFETCH(QVariantList, entries);
        StoreFixture store;
        const QString path = AppTools::machinesFilePath();
        const QVariantList before {entry("DDDDEEEEFFFF2222", QStringLiteral("卧室"))};
        // A sound list goes in first, because the point is what a refused write leaves behind: the
        // same bytes, still readable, and not an empty or half-written file.
        QVERIFY(MachinesFile::write(path, before));
        const QByteArray old = listFileBytes(path);
        QVERIFY(!MachinesFile::write(path, entries));
        QCOMPARE(listFileBytes(path), old);
        QCOMPARE(MachinesFile::read(path), std::optional<QVariantList>(before));
        // No other file whose name starts with "machines.plist." may be left, neither a copy kept
        // aside nor a leftover of the refused write, since the list itself was never in danger.
        QVERIFY(QFileInfo(path).dir().entryList({QStringLiteral("machines.plist.*")}).isEmpty());
    }

    // Copies kept aside before hold every name of the coming seconds: the new copy takes a name of
    // its own, and none of them is replaced.
    void keptAsideCopyReplacesNoOther()
    {
        StoreFixture store;
        writeListFile("garbage");
        constexpr int kWindowMs = 5000;
        const QDateTime start = QDateTime::currentDateTimeUtc();
        const QString stem = AppTools::machinesFilePath() + QStringLiteral(".unreadable-");
        // One file is made for each millisecond of the coming five seconds, 5,000 in all.
        // Whichever moment the copy is made at, the plain name for that moment is already taken
        // and the code has to find another.
        for (int ms = 0; ms < kWindowMs; ++ms) {
            // The name is built the way a copy's name is, from the time down to the millisecond.
            // 1,234 ms after a start at exactly twelve o'clock its time part ends in "120001-234".
            QFile decoy(stem + start.addMSecs(ms).toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
            QVERIFY(decoy.open(QIODevice::WriteOnly) && decoy.write("decoy") == 5);
        }
        AppTools::addMachineToLocal(machine("AAAABBBBCCCC1111"));
        QCOMPARE(storedEntries().size(), 1);
        // The decoys cover five seconds from the start only. If making them and writing the list
        // took longer, the copy may have found a free name at once, and the checks below would
        // prove nothing. The time is taken after the write, so the write itself is counted in.
        if (start.msecsTo(QDateTime::currentDateTimeUtc()) >= kWindowMs)
            QSKIP("the write came after the names made for it (a very slow machine)");
        QStringList garbage;
        for (const QString &path : keptAside(QStringLiteral("unreadable"))) {
            const QByteArray bytes = listFileBytes(path);
            // Any other content would mean that a decoy was overwritten or mixed with the copy.
            // The message gives the path, since thousands of files pass through this loop.
            QVERIFY2(bytes == "decoy" || bytes == "garbage", qPrintable(path));
            if (bytes == "garbage")
                garbage.append(path);
        }
        QCOMPARE(garbage.size(), 1);
        // All 5,000 decoys and the one new copy make 5,001. A copy that had replaced a decoy would
        // leave the count at 5,000.
        QCOMPARE(keptAside(QStringLiteral("unreadable")).size(), kWindowMs + 1);
    }

    // What the app's records cannot carry survives a rewrite verbatim, or the old file is kept aside.
    void damagedEntriesAreKeptAside_data()
    {
        QTest::addColumn<QVariantList>("before");
        QTest::addColumn<bool>("rewrite"); // the list read back and rewritten; else a purifier added
        QTest::addColumn<bool>("copyKept");

        const QVariantMap sound = entry("AAAABBBBCCCC1111", QStringLiteral("客厅"));
        // The app's records hold the id as text, so the number 42 is lost once the list is read
        // into records and written back. The old file is then the only place left that has it,
        // which is why a copy is expected.
        QTest::newRow("integer id, rewritten")
            << QVariantList {sound, QVariantMap {{"machine_id", qint64(42)}, {"machine_name", "Office"}}}
            << true << true;
        QTest::newRow("integer icon, rewritten")
            << QVariantList {QVariantMap {{"machine_id", "DDDDEEEEFFFF2222"}, {"machine_icon", qint64(3)}}}
            << true << true;
        QTest::newRow("a stray text in the list, rewritten")
            << QVariantList {sound, QStringLiteral("stray")} << true << true;
        QTest::newRow("a key the app does not know, rewritten")
            << QVariantList {QVariantMap {{"machine_id", "DDDDEEEEFFFF2222"}, {"note", "x"}}} << true << true;
        // The name is bytes and not text, and the entry belongs to the very purifier being added.
        // Adding replaces that entry, so the stored value would be gone without a copy.
        QTest::newRow("data name of the purifier added again") << QVariantList {QVariantMap {
            {"machine_id", "DDDDEEEEFFFF2222"}, {"machine_name", QByteArray("ab")}}}
                                                               << false << true;
        // Adding a purifier carries the other entries over as they are stored and not through the
        // app's records, so the number 42 stays in the list and there is nothing to keep aside.
        QTest::newRow("damaged entry of another purifier, one added")
            << QVariantList {QVariantMap {{"machine_id", qint64(42)}}} << false << false;
        QTest::newRow("sound list, rewritten") << QVariantList {sound} << true << false;
    }
    void damagedEntriesAreKeptAside()
    {
        QFETCH(QVariantList, before);
        QFETCH(bool, rewrite);
        QFETCH(bool, copyKept);
        StoreFixture store;
        QVERIFY(PropertyList::write(AppTools::machinesFilePath(), before));
        // Taken before the app touches the file, so the copy can be compared with exactly what was
        // there.
        const QByteArray original = listFileBytes();
        QStringList lines;
        // The sink writes into a local list by reference, so it must not outlive this test.
        Log::setSink([&](const QString &line) { lines.append(line); });
        if (rewrite)
            AppTools::updateMachines(AppTools::getMachineToLocal());
        else
            AppTools::addMachineToLocal(machine("DDDDEEEEFFFF2222"));
        DiskWriter::drain(); // the old file is kept aside by the write itself
        // Taken out before the checks, each of which may leave the function early and destroy the
        // list the sink writes to. It comes after the drain, so the lines logged by the write have
        // already been collected.
        Log::setSink({});

        const QStringList aside = keptAside(QStringLiteral("damaged"));
        QCOMPARE(aside.size(), copyKept ? 1 : 0);
        // Each copy is announced by one log line, and without a copy there must be none, so the
        // log can be relied on to tell where an old list went.
        QCOMPARE(lines.filter(QStringLiteral("kept as")).size(), copyKept ? 1 : 0);
        if (copyKept) {
            QCOMPARE(listFileBytes(aside.first()), original);
        } else {
            // Nothing kept aside: everything the file held is still in it.
            const QVariantList after = storedEntries();
            // The purifier that was added is skipped, because its own entry is meant to change.
            // The other entries have to be found again unchanged, including those the app cannot
            // put into a record.
            for (const QVariant &item : before)
                if (!rewrite && item.toMap().value("machine_id") != "DDDDEEEEFFFF2222")
                    QVERIFY(after.contains(item));
        }
        QVERIFY(!storedEntries().isEmpty());
    }

    // The list holds the purifier passes: the file is the owner's alone, and so are the folders
    // above it, also when an earlier run left them open to others.
    void listAndFoldersAreOwnerOnly()
    {
        StoreFixture store;
        const QString app = store.path() + QStringLiteral("/app");
        // The app's folder is moved one level below the fixture's, so the test can loosen the
        // permissions of a folder of its own and check that the app tightens them again.
        AppDataLocation::setPath(app);
        QVERIFY(QDir().mkpath(app + QStringLiteral("/Documents")));
        // These are the rights 0755: others may list the folder and enter it, which is how an
        // earlier run may have left it.
        const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
            | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(app, open));
        QVERIFY(QFile::setPermissions(app + QStringLiteral("/Documents"), open));
        QVERIFY(PropertyList::write(AppTools::machinesFilePath(), QVariantList {}));
        QVERIFY(QFile::setPermissions(AppTools::machinesFilePath(), open & ~QFileDevice::ExeOwner));

        AppTools::addMachineToLocal(machine("AAAABBBBCCCC1111"));
        DiskWriter::drain();
        // Covers each right of the group and of others, so a single bit left over in any of the
        // three paths fails the comparison below.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
            | QFileDevice::ExeOther;
        for (const QString &path : {app, AppDataLocation::documents(), AppTools::machinesFilePath()})
            QCOMPARE(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
        // Tightening the rights must not cost the owner access: the list can still be opened and
        // holds the new purifier.
        QCOMPARE(storedEntries().size(), 1);
    }

    void rewriteAndReadBack()
    {
        StoreFixture store;
        auto list = std::make_shared<MachineList>();
        list->append(machine("AAAABBBBCCCC1111", QStringLiteral("广州")));
        // This purifier has nothing but an id of twelve characters: no pass, name, icon or
        // location. It shows how absent values travel through the file and back.
        auto bare = std::make_shared<Machine>();
        bare->setMachineUUID(QStringLiteral("DDDDEEEEFFFF"));
        list->append(bare);
        AppTools::updateMachines(list);

        const QVariantList entries = storedEntries();
        QCOMPARE(entries.size(), 2);
        // An absent value is stored as no key at all and not as an empty text. Otherwise it would
        // read back as a name the user had cleared, which is a different state.
        QCOMPARE(entries.at(1).toMap(), (QVariantMap {{"machine_id", "DDDDEEEEFFFF"}}));

        const MachineListPtr read = AppTools::getMachineToLocal();
        QCOMPARE(read->size(), 2);
        QCOMPARE(read->at(0)->machineUUID(), std::optional<QString>(QStringLiteral("AAAABBBBCCCC1111")));
        // The pass is what follows the first twelve characters of the id, so AAAABBBBCCCC1111
        // gives 1111. The other purifier has exactly twelve characters, and its pass reads as
        // nullopt and not as an empty text.
        QCOMPARE(read->at(0)->pass(), std::optional<QString>(QStringLiteral("1111")));
        QCOMPARE(read->at(0)->name(), std::optional<QString>(QStringLiteral("from the cloud")));
        QCOMPARE(read->at(0)->icon(), std::optional<QString>(QStringLiteral("device_list_purifier_icon_4")));
        QCOMPARE(read->at(0)->loc(), std::optional<QString>(QStringLiteral("广州")));
        QCOMPARE(read->at(1)->name(), std::nullopt);
        QCOMPARE(read->at(1)->pass(), std::nullopt);

        // A rename is a rewrite of the list read back, in the same order.
        read->at(1)->setName(QStringLiteral("卧室"));
        AppTools::updateMachines(read);
        const MachineListPtr renamed = AppTools::getMachineToLocal();
        QCOMPARE(renamed->at(0)->machineUUID(), std::optional<QString>(QStringLiteral("AAAABBBBCCCC1111")));
        QCOMPARE(renamed->at(1)->name(), std::optional<QString>(QStringLiteral("卧室")));
        QCOMPARE(renamed->at(0)->name(), std::optional<QString>(QStringLiteral("from the cloud")));

        AppTools::updateMachines(nullptr); // nothing to write: the list stays
        QCOMPARE(storedEntries().size(), 2);
    }

    // A rewrite of the list read back writes each purifier as it is now, whatever of the list stayed
    // as it was read, moved, or came twice.
    void rewriteWritesEachPurifierAsItIsNow_data()
    {
        QTest::addColumn<QVariantList>("stored");
        // The change is a function in the table, run on the list the app has read. Rows can so
        // move, drop or edit the very records that came from the file, which a plain list of
        // values could not express.
        QTest::addColumn<std::function<void(MachineList &)>>("change");
        QTest::addColumn<QVariantList>("after");
        const QVariantMap a {{"machine_id", "AAAABBBBCCCC1111"}, {"machine_name", "a"},
            {"machine_icon", "device_list_purifier_icon_1"}, {"machine_loc", "广州"}};
        const QVariantMap b {{"machine_id", "AAAABBBBCCCC2222"}, {"machine_name", "b"}};
        // The twin has the same id as the first entry and differs in its name alone. Code that
        // found the stored entry by id would mix up the two, so the rows that move or remove one
        // of them depend on it.
        const QVariantMap twin {{"machine_id", "AAAABBBBCCCC1111"}, {"machine_name", "twin"},
            {"machine_icon", "device_list_purifier_icon_1"}, {"machine_loc", "广州"}};
        // An invalid QVariant stands for "remove this key". It is used for the icon that was taken
        // away, where the key has to vanish from the file.
        const auto with = [](QVariantMap entry, const QString &key, const QVariant &value) {
            if (value.isValid())
                entry.insert(key, value);
            else
                entry.remove(key);
            return entry;
        };
        const QVariantList stored {a, b, twin};
        // Puts the shared list into the first column and returns the row, so each row below adds
        // only its change and the list expected after it.
        const auto row = [&](const char *name) -> QTestData & { return QTest::newRow(name) << stored; };
        row("as read") << std::function<void(MachineList &)>([](MachineList &) {})
                       << QVariantList {a, b, twin};
        row("renamed") << std::function<void(MachineList &)>([](MachineList &list) {
            list[1]->setName(QStringLiteral("b2"));
        }) << QVariantList {a, with(b, "machine_name", "b2"), twin};
        row("icon gone") << std::function<void(MachineList &)>([](MachineList &list) {
            list[0]->setIcon(std::nullopt);
        }) << QVariantList {with(a, "machine_icon", QVariant()), b, twin};
        row("location given") << std::function<void(MachineList &)>([](MachineList &list) {
            list[1]->setLoc(QStringLiteral("北京"));
        }) << QVariantList {a, with(b, "machine_loc", "北京"), twin};
        // No record is edited here, only their order changes. The file has to follow the order of
        // the list in memory, so nothing may be skipped on the ground that each record is still as
        // it was read.
        row("reversed") << std::function<void(MachineList &)>([](MachineList &list) {
            std::reverse(list.begin(), list.end());
        }) << QVariantList {twin, b, a};
        row("the first moved to the end, renamed") << std::function<void(MachineList &)>(
            [](MachineList &list) {
                list.append(list.takeFirst());
                list.last()->setName(QStringLiteral("a2"));
            }) << QVariantList {b, twin, with(a, "machine_name", "a2")};
        // The first entry goes and its twin stays. Dropping by id would remove both, and matching
        // by id could bring back the name of the one that was removed.
        row("one of the same id twice gone")
            << std::function<void(MachineList &)>([](MachineList &list) { list.removeFirst(); })
            << QVariantList {b, twin};
        // The new record was never read from the file and has to be built in full between two that
        // were. It has no location, so its entry has no "machine_loc" key.
        row("one added") << std::function<void(MachineList &)>(
            [](MachineList &list) { list.insert(1, machine("DDDDEEEEFFFF3333")); })
                         << QVariantList {a,
                                QVariantMap {{"machine_id", "DDDDEEEEFFFF3333"},
                                    {"machine_name", "from the cloud"},
                                    {"machine_icon", "device_list_purifier_icon_4"}},
                                b, twin};
    }
    void rewriteWritesEachPurifierAsItIsNow()
    {
        QFETCH(QVariantList, stored);
        QFETCH(std::function<void(MachineList &)>, change);
        QFETCH(QVariantList, after);
        StoreFixture store;
        QVERIFY(PropertyList::write(AppTools::machinesFilePath(), stored));
        const MachineListPtr list = AppTools::getMachineToLocal();
        change(*list);
        AppTools::updateMachines(list);
        // Asked before the write is known to have reached the disk: the store has to answer with
        // the new list right away. The next check drains the writer and compares the file itself.
        QCOMPARE(MachinesStore::read(AppTools::machinesFilePath()), std::optional(after));
        QCOMPARE(storedEntries(), after);
    }

    // What the app wrote or read last is what the file holds: reads are answered from the store's
    // copy, and the file is parsed again only when it changed under the app.
    void readsComeFromTheStoresCopy()
    {
        StoreFixture store;
        const QString path = AppTools::machinesFilePath();
        auto list = std::make_shared<MachineList>(MachineList {machine("AAAABBBBCCCC1111")});
        AppTools::updateMachines(list);
        DiskWriter::drain();
        // The counter runs for the whole process and earlier tests have raised it, so only the
        // difference from this point on means anything.
        quint64 parses = MachinesStore::fileReads();
        for (int n = 0; n < 3; ++n)
            QCOMPARE(AppTools::getMachineToLocal()->size(), 1);
        QCOMPARE(MachinesStore::fileReads(), parses);

        // A launch reads the list an earlier run left once.
        ageFile(path);
        parses = MachinesStore::fileReads();
        for (int n = 0; n < 3; ++n)
            QCOMPARE(AppTools::getMachineToLocal()->size(), 1);
        // Three reads cost one parse: the first has to read the file the store was made to forget,
        // and the other two are answered from the copy it left.
        QCOMPARE(MachinesStore::fileReads(), parses + 1);
    }

    // A write looks for what it would lose in what the app last wrote or read: it parses the file
    // only when that changed under the app, and keeps a damaged file aside either way.
    void writesParseOnlyAListChangedUnderTheApp_data()
    {
        QTest::addColumn<QString>("before"); // the app "wrote" it, or "read" a file an earlier run left
        QTest::addColumn<bool>("damaged"); // that file holds an entry the app's records cannot carry
        QTest::addColumn<QString>("change"); // under the app before the writes: "", "replaced", "in place"
        QTest::addColumn<int>("parses"); // by the writes
        QTest::addColumn<bool>("copyKept");
        QTest::newRow("written") << "wrote" << false << "" << 0 << false;
        QTest::newRow("read") << "read" << false << "" << 0 << false;
        QTest::newRow("read, damaged") << "read" << true << "" << 0 << true;
        QTest::newRow("written, then replaced by a damaged list")
            << "wrote" << false << "replaced" << 1 << true;
        QTest::newRow("read, then rewritten in place damaged") << "read" << false << "in place" << 1 << true;
        QTest::newRow("read damaged, then replaced by a sound list")
            << "read" << true << "replaced" << 1 << false;
    }
    void writesParseOnlyAListChangedUnderTheApp()
    {
        QFETCH(QString, before);
        QFETCH(bool, damaged);
        QFETCH(QString, change);
        QFETCH(int, parses);
        QFETCH(bool, copyKept);
        StoreFixture store;
        const QString path = AppTools::machinesFilePath();
        // The "note" key has no place in the app's records, so an entry with it is damaged for
        // this purpose, although the property list itself is valid.
        const QVariantMap hurt {{"machine_id", "DDDDEEEEFFFF2222"}, {"note", "x"}};
        const QVariantList sound {entry("AAAABBBBCCCC1111", "客厅"), entry("AAAABBBBCCCC2222", "卧室")};
        if (before == "wrote") {
            MachinesStore::write(path, sound);
            DiskWriter::drain();
        } else {
            writeListFile(PropertyList::toXml(damaged ? QVariantList {sound.first(), hurt} : sound));
            ageFile(path);
            // This read makes the file known to the store before anything is counted. Both forms
            // of the list have two entries, so the size shows that the damaged one is read too and
            // not refused.
            QCOMPARE(MachinesStore::read(path).value_or(QVariantList()).size(), 2);
        }
        // The change under the app turns things round: a damaged list is followed by a sound one
        // and a sound list by a damaged one. The copy expected thus depends on what the file holds
        // at the time of the write and not on what the app read earlier.
        const QByteArray other = PropertyList::toXml(damaged ? sound : QVariantList {hurt, sound.first()});
        if (change == "in place") {
            writeListFile(other);
        } else if (change == "replaced") {
            // The new content is written under another name and then renamed, so the path leads to
            // a different file afterwards. Rewriting in place keeps the same file, and the store
            // has to notice both.
            QFile file(path + QStringLiteral(".other"));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(other) == other.size());
            file.close();
            // QFile::rename does not overwrite an existing file, so the old list has to go first.
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(file.fileName(), path));
        }

        const quint64 parsesBefore = MachinesStore::fileReads();
        // At most the first write meets a changed file. After it the file holds what the app
        // wrote, so the second and third writes must not parse it and must not keep another copy.
        for (int n = 0; n < 3; ++n) {
            MachinesStore::write(path, QVariantList {entry("AAAABBBBCCCC1111", QString::number(n))});
            DiskWriter::drain();
        }
        QCOMPARE(int(MachinesStore::fileReads() - parsesBefore), parses);
        QCOMPARE(keptAside(QStringLiteral("damaged")).size(), copyKept ? 1 : 0);
        // The names written are "0", "1" and "2", so the last write handed over is the one that
        // stands.
        QCOMPARE(storedEntries(), (QVariantList {entry("AAAABBBBCCCC1111", "2")}));
    }

    void aListChangedUnderTheAppIsReadAgain_data()
    {
        QTest::addColumn<bool>("inPlace"); // rewritten in place, else replaced by another file
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("count"); // what a read gives then; -1 unreadable
        const QByteArray two = PropertyList::toXml(
            QVariantList {entry("AAAABBBBCCCC1111", "客厅"), entry("AAAABBBBCCCC2222", "卧室")});
        QByteArray sameLength = two;
        // Changing four digits into four others leaves the file exactly as long as it was, so its
        // size gives the change away neither in place nor by replacement.
        sameLength.replace("2222", "3333");
        QTest::newRow("rewritten in place, as long") << true << sameLength << 2;
        QTest::newRow("rewritten in place, shorter") << true << PropertyList::toXml(QVariantList()) << 0;
        QTest::newRow("rewritten in place, unreadable") << true << QByteArray("<plist><array>") << -1;
        QTest::newRow("replaced") << false << sameLength << 2;
        // A missing file reads as an empty list, 0, while an unreadable one gives no list, -1. The
        // empty bytes tell the test to remove the file and put nothing in its place.
        QTest::newRow("removed") << false << QByteArray() << 0;
    }
    void aListChangedUnderTheAppIsReadAgain()
    {
        QFETCH(bool, inPlace);
        QFETCH(QByteArray, after);
        QFETCH(int, count);
        // As the app wrote it, as it read it, and as it read it once its times tell any change.
        for (const char *before : {"written", "read", "read long after its last change"}) {
            // A fresh fixture for each of the three starting states, so that none of them inherits
            // a file the previous pass changed.
            StoreFixture store;
            const QString path = AppTools::machinesFilePath();
            if (qstrcmp(before, "written") == 0) {
                AppTools::updateMachines(std::make_shared<MachineList>(
                    MachineList {machine("AAAABBBBCCCC1111"), machine("AAAABBBBCCCC2222")}));
                DiskWriter::drain();
            } else {
                writeListFile(PropertyList::toXml(
                    QVariantList {entry("AAAABBBBCCCC1111", "客厅"), entry("AAAABBBBCCCC2222", "卧室")}));
            }
            if (qstrcmp(before, "read long after its last change") == 0)
                ageFile(path);
            quint64 generation = 0;
            QCOMPARE(MachinesStore::read(path, &generation).value_or(QVariantList()).size(), 2);
            // The first read may have parsed the file. From here a second read has to be free: the
            // same count of parses and the same generation, which shows that the later difference
            // comes from the change alone.
            const quint64 parses = MachinesStore::fileReads();
            quint64 again = 0;
            QCOMPARE(MachinesStore::read(path, &again).value_or(QVariantList()).size(), 2);
            QCOMPARE(MachinesStore::fileReads(), parses);
            QCOMPARE(again, generation);
            if (inPlace) {
                writeListFile(after);
            } else {
                QVERIFY(QFile::remove(path));
                if (!after.isEmpty()) {
                    QFile other(path + QStringLiteral(".other"));
                    QVERIFY(other.open(QIODevice::WriteOnly) && other.write(after) == after.size());
                    other.close();
                    QVERIFY(QFile::rename(other.fileName(), path));
                }
            }
            quint64 changed = 0;
            const auto read = MachinesStore::read(path, &changed);
            QVERIFY2((read ? int(read->size()) : -1) == count, before);
            // The generation has to move for every kind of change, also when the file is now
            // missing or unreadable, because a caller that compares generations would otherwise go
            // on using the old list.
            QVERIFY2(changed != generation, before);
            // With two entries the size is the same before and after the change, so only the id of
            // the second one proves that the new content was read.
            if (count == 2)
                QCOMPARE(read->at(1).toMap().value("machine_id"),
                    QVariant(after.contains("3333") ? "AAAABBBBCCCC3333" : "AAAABBBBCCCC2222"));
        }
    }

    // A read's generation stays while reads answer the same, and moves with each write handed
    // over and once the file is forgotten (a list changed under the app: above).
    void generationFollowsWhatReadsAnswer()
    {
        StoreFixture store;
        const QString path = AppTools::machinesFilePath();
        quint64 first = 0, again = 0;
        MachinesStore::read(path, &first);
        MachinesStore::read(path, &again);
        // Reading a list that does not exist still gives a generation other than 0, the value the
        // variables start with, so a caller can use 0 for "nothing read yet".
        QVERIFY(first != 0);
        QCOMPARE(again, first);
        // The write returns its generation at once, before the file is written, and the next read
        // reports the same one. A caller can therefore recognize its own write.
        const quint64 written = MachinesStore::write(path, QVariantList {entry("AAAABBBBCCCC1111", "客厅")});
        QVERIFY(written != first);
        MachinesStore::read(path, &again);
        QCOMPARE(again, written);
        DiskWriter::drain(); // landed: reads answer the same list, from what the file holds
        MachinesStore::read(path, &again);
        QCOMPARE(again, written);
        const quint64 rewritten
            = MachinesStore::write(path, QVariantList {entry("AAAABBBBCCCC1111", "客厅")});
        // The content is the same as before, but each write handed over gets a generation of its
        // own, so equal generations mean equal answers and not the other way round.
        QVERIFY(rewritten != written);
        DiskWriter::drain();
        MachinesStore::forget(path);
        const auto read = MachinesStore::read(path, &again);
        QCOMPARE(read.value_or(QVariantList()).size(), 1);
        // Once forgotten, the file gets a generation that was not used earlier in this test,
        // although the list in it is unchanged. Reusing an old number could make a caller believe
        // its stale copy still holds.
        QVERIFY(again != first && again != written && again != rewritten);
    }

    void missingListReadsEmpty()
    {
        StoreFixture store;
        QVERIFY(AppTools::getMachineToLocal()->isEmpty());
    }

    void binaryListIsRead()
    {
        StoreFixture store;
        plist_t array = plist_new_array();
        plist_t dict = plist_new_dict();
        // The dictionary takes over the text node handed to it, as the array does with the
        // dictionary below. Freeing the array at the end therefore frees all of them, and freeing
        // one separately would free it twice.
        plist_dict_set_item(dict, "machine_id", plist_new_string("AAAABBBBCCCC1111"));
        plist_dict_set_item(dict, "machine_name", plist_new_string("客厅"));
        plist_array_append_item(array, dict);
        char *bin = nullptr;
        uint32_t length = 0;
        plist_to_bin(array, &bin, &length);
        QFile f(AppTools::machinesFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bin, length);
        // Closing flushes what QFile still buffers, so the read below finds the whole list on
        // disk.
        f.close();
        plist_to_bin_free(bin);
        plist_free(array);

        const MachineListPtr read = AppTools::getMachineToLocal();
        QCOMPARE(read->size(), 1);
        QCOMPARE(read->first()->name(), std::optional<QString>(QStringLiteral("客厅")));
    }

    void names()
    {
        QCOMPARE(AppTools::getCreateMachineSoleName(std::nullopt), QStringLiteral("沁澜宝-1"));
        QCOMPARE(AppTools::getCreateMachineSoleName(QVariantList {}), QStringLiteral("沁澜宝-1"));
        // The second name ends in a space, so it is not the name with number 2 and that number
        // counts as free. The two families of names are numbered apart: "Nimbra-1" takes only the
        // first number of its own kind.
        const QVariantList entries {entry("a", QStringLiteral("沁澜宝-1")),
            entry("b", QStringLiteral("沁澜宝-2 ")), entry("c", "Nimbra-1")};
        QCOMPARE(AppTools::getCreateMachineSoleName(entries), QStringLiteral("沁澜宝-2"));
        QCOMPARE(AppTools::getCreateMachineSoleNimbraName(entries), QStringLiteral("Nimbra-2"));
        QVERIFY(AppTools::exsitMachineName(entries, QStringLiteral("沁澜宝-1")));
        QVERIFY(!AppTools::exsitMachineName(entries, QStringLiteral("沁澜宝-2")));
        QVERIFY(!AppTools::exsitMachineName(std::nullopt, QStringLiteral("沁澜宝-1")));
    }

    void icons_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("image");
        // The index counts from 0 and the image names from 1, so index 0 is icon 1 and index 4 is
        // icon 5. An index just outside either end gives an empty name.
        QTest::newRow("0") << 0 << "device_list_purifier_icon_1";
        QTest::newRow("4") << 4 << "device_list_purifier_icon_5";
        QTest::newRow("5") << 5 << "";
        QTest::newRow("-1") << -1 << "";
    }

    void icons()
    {
        QFETCH(int, index);
        QFETCH(QString, image);
        QCOMPARE(AppTools::getImageIconForIndex(index), image);
        // Only valid names are turned back into an index. An empty name would give 0 and not the
        // index it came from, as an unknown icon counts as the first.
        if (!image.isEmpty())
            QCOMPARE(AppTools::getIndexForImageIcon(image), index);
    }

    void unknownIconsAreFirst()
    {
        QCOMPARE(AppTools::getIndexForImageIcon(QStringLiteral("device_list_purifier_icon_6")), 0);
        QCOMPARE(AppTools::getIndexForImageIcon(QStringLiteral("")), 0);
        QCOMPARE(AppTools::getIndexForImageIcon(std::nullopt), 0);
    }

    void roomNames_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // Both the Chinese and the English form of a stored room name lead to the same shown text.
        // The match is exact, so "bedroom" in lower case and any other name are shown as they are
        // stored.
        QTest::newRow("chinese bedroom") << QStringLiteral("卧室") << L(QStringLiteral("Bedroom"));
        QTest::newRow("english bedroom") << "Bedroom" << L(QStringLiteral("Bedroom"));
        QTest::newRow("sitting room") << "Sitting Room" << L(QStringLiteral("Sitting Room"));
        QTest::newRow("office") << QStringLiteral("办公室") << L(QStringLiteral("Office"));
        QTest::newRow("study") << "Study" << L(QStringLiteral("Study"));
        QTest::newRow("other name") << QStringLiteral("沁澜宝-1") << QStringLiteral("沁澜宝-1");
        QTest::newRow("other case") << "bedroom"
                                    << "bedroom";
        QTest::newRow("empty") << ""
                               << "";
    }

    void roomNames()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // The expected texts come from the same lookup as the shown ones, so if it gave back
        // nothing, both sides could agree on an empty text and prove nothing.
        QVERIFY(!L(QStringLiteral("Bedroom")).isEmpty());
        QCOMPARE(AppTools::getLocalizedStringForIconName(stored), shown);
    }

    void userDefaults()
    {
        StoreFixture store;
        QVERIFY(!AppTools::getOperationMachine());
        AppTools::saveOperationMachine(QStringLiteral("AAAABBBBCCCC1111"));
        const MachinePtr m = AppTools::getOperationMachine();
        QVERIFY(m);
        QCOMPARE(m->pass(), std::optional<QString>(QStringLiteral("1111")));
        AppTools::removeOperationMachine();
        // Removing stores an empty text instead of deleting the key, and reading the machine takes
        // that as none. A key that was never written gives an invalid value, so the two states can
        // be told apart.
        QCOMPARE(AppTools::get(QStringLiteral("OperationMachine")), QVariant(QStringLiteral("")));
        QVERIFY(!AppTools::getOperationMachine());
        QVERIFY(!AppTools::get(QStringLiteral("never written")).isValid());

        // Written to disk in one go at the next turn of the event loop, readable by its owner only.
        QVERIFY(!QFileInfo::exists(UserDefaults::filePath()));
        QTRY_VERIFY(QFileInfo::exists(UserDefaults::filePath()));
        // The file may exist before its writer is done with it, so the rights and the content are
        // checked only after the drain.
        DiskWriter::drain();
        const QFileInfo file(UserDefaults::filePath());
        QCOMPARE(file.permissions()
                & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                    | QFileDevice::WriteOther),
            QFileDevice::Permissions());
        // A separate QSettings reads the file itself, so the check does not depend on what the app
        // still holds in memory.
        QSettings onDisk(UserDefaults::filePath(), QSettings::IniFormat);
        QCOMPARE(onDisk.value("OperationMachine").toString(), QStringLiteral(""));
    }

    void unboundIds()
    {
        StoreFixture store;
        auto list = std::make_shared<MachineList>();
        for (const QString &id :
            {QStringLiteral("AAAABBBBCCCC1111"), QStringLiteral(""), QStringLiteral("DDDD")})
            list->append(machine(id));
        // Of the four records saved, the one with an empty id and this one without any id are
        // dropped. Two remain, which is why DDDD is found at position 1.
        list->append(std::make_shared<Machine>());
        AppTools::saveUnbindMachinesToLocal(list);
        const MachineListPtr read = AppTools::getUnbindMachinesForLocal();
        QCOMPARE(read->size(), 2);
        QCOMPARE(read->at(1)->machineUUID(), std::optional<QString>(QStringLiteral("DDDD")));
        QVERIFY(AppTools::existUnbindMachinesForLocal(QStringLiteral("DDDD")));
        // Ids are compared whole, so the beginning of a stored id is no match.
        QVERIFY(!AppTools::existUnbindMachinesForLocal(QStringLiteral("DDD")));

        auto one = std::make_shared<MachineList>();
        one->append(machine("EEEE"));
        AppTools::saveUnbindMachinesToLocal(one);
        // Saving replaces the earlier ids and does not add to them: two before, one afterwards.
        QCOMPARE(AppTools::getUnbindMachinesForLocal()->size(), 1);
    }

    void cachedAppId()
    {
        StoreFixture store;
        // The cache manager is one object for the whole process. Clearing it first makes the app
        // id come from the saved value, and clearing it again at the end keeps this id out of
        // later tests.
        CacheManager::getInstance()->setAppId(QString());
        AppTools::save(QStringLiteral("0123456789abcdef0123456789abcdef"), QStringLiteral("app_id"));
        QCOMPARE(AppTools::getInstance()->getAppid(), QStringLiteral("0123456789abcdef0123456789abcdef"));
        AppTools::getInstance()->saveAppid(QStringLiteral("ffff"));
        QCOMPARE(CacheManager::getInstance()->appId(), QStringLiteral("ffff"));
        QCOMPARE(AppTools::getInstance(), AppTools::getInstance());
        CacheManager::getInstance()->setAppId(QString());
    }

    // The list's read and write lines show the list within a few KiB, however long it is, and say
    // what they left out; a short list is shown whole.
    void listLinesAreBounded_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<QString>("leftOut"); // what the lines say they left out, or empty
        QTest::newRow("short list whole") << 3 << 8 << QString();
        // As many as a list may hold that is still read back (the file's size bound).
        QTest::newRow("5,000 entries") << 5000 << 8 << QStringLiteral(" of 5000 entries shown)");
        QTest::newRow("a name of 200,000 characters") << 2 << 200000 << QStringLiteral("characters)");
    }
    void listLinesAreBounded()
    {
        QFETCH(int, count);
        QFETCH(int, nameLength);
        QFETCH(QString, leftOut);
        // The bound is 6,144 characters. It is the same for each row, so a line for 5,000 entries
        // may not be longer than this any more than one for three.
        constexpr qsizetype kLineBound = 6 * 1024;
        StoreFixture store;
        auto list = std::make_shared<MachineList>();
        for (int n = 0; n < count; ++n) {
            // Ten digits after "ZV" make the twelve characters of the id, and "PASS" is the pass.
            // The first purifier is ZV0000000000PASS, and the log has to show it as
            // ZV0000000000****.
            MachinePtr m = machine(QStringLiteral("ZV%1PASS").arg(n, 10, 10, QLatin1Char('0')));
            m->setName(QString(nameLength, QLatin1Char('n')));
            list->append(m);
        }
        QStringList lines;
        Log::setSink([&](const QString &line) { lines.append(line); });
        AppTools::updateMachines(list);
        DiskWriter::drain();
        // The line may come only when the event loop turns after the drain, so this waits for it.
        // The read below is logged to the same sink, which therefore stays in place until then.
        QTRY_COMPARE(lines.filter(QStringLiteral("保存localMachines = ")).size(), 1);
        QCOMPARE(AppTools::getMachineToLocal()->size(), count);
        Log::setSink({});
        const QStringList listLines = lines.filter(QStringLiteral("localMachines = "));
        QCOMPARE(listLines.size(), 2);
        for (const QString &line : listLines) {
            QVERIFY2(line.size() < kLineBound, qPrintable(QString::number(line.size())));
            QVERIFY2(line.contains(QStringLiteral("ZV0000000000****")), qPrintable(line.left(200)));
            // The names consist of the letter n alone, so "ZV" occurs once for each entry shown,
            // and counting it counts the entries.
            if (leftOut.isEmpty())
                QCOMPARE(line.count(QStringLiteral("ZV")), count);
            else
                QVERIFY2(line.contains(leftOut), qPrintable(line.right(200)));
        }
    }

    // How deep a list may nest is found before the library builds it, in both forms, and the
    // markup the XML form may hold besides its values moves no level.
    void nesting_data()
    {
        using namespace PropertyListBytes;
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("depth"); // of the value read; -1: refused
        const int max = PropertyList::kMaxDepth;

        // Depth counts levels below the root, so one array more than the depth is needed: three
        // nested arrays, the innermost empty, are 2 deep. A text inside needs one array less, as
        // it is a level of its own.
        QTest::newRow("XML, as deep as read") << nestedXml(max + 1) << max;
        QTest::newRow("XML, one level deeper") << nestedXml(max + 2) << -1;
        QTest::newRow("XML, a text as deep as read") << nestedXml(max, "<string>x</string>") << max;
        QTest::newRow("XML, a text one level deeper") << nestedXml(max + 1, "<string>x</string>") << -1;
        QTest::newRow("XML, an empty array as deep as read") << nestedXml(max, "<array/>") << max;
        QTest::newRow("XML, an empty array one level deeper") << nestedXml(max + 1, "<array/>") << -1;
        // A list holds one value: what follows a self-closing root is no part of it.
        QTest::newRow("XML, arrays after an empty root") << "<plist><array/>"
                + QByteArray("<array>").repeated(max) + QByteArray("</array>").repeated(max)
                + "</plist>" << -1;
        // Twice as many opening tags as levels are allowed. If a place where they are only text
        // counted towards the depth, the list would be refused, so reading it at the expected
        // depth shows that they were passed over.
        const QByteArray markup = QByteArray("<array>").repeated(2 * max);
        QTest::newRow("XML, markup in a doctype, comments and CDATA")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
               "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<!--"
                + markup + "--><plist version=\"1.0\">"
                + QByteArray("<array><!-- <array> -->\n\t").repeated(max) + "<string>a<![CDATA[" + markup
                + "]]>b<!--" + markup + "--></string>" + QByteArray("</array>").repeated(max) + "</plist>"
            << max;
        // The library takes a '>' in quotes as part of the tag, and so what follows it up to the
        // closing quote: no level.
        QTest::newRow("XML, markup in a quoted attribute value")
            << "<plist version=\"" + markup + "\"><array a=\">" + markup + "\"></array></plist>" << 0;

        QTest::newRow("binary, as deep as read") << nestedBinary(max + 1) << max;
        QTest::newRow("binary, one level deeper") << nestedBinary(max + 2) << -1;
        // The root names one chain of arrays, then an array that names that chain again.
        const auto sharedChain = [](int chain) {
            Binary list;
            list.array({1, chain + 1});
            for (int i = 1; i < chain; ++i)
                list.array({i + 1});
            list.array({});
            list.array({1});
            return list.bytes();
        };
        QTest::newRow("binary, an array named again deeper, as deep as read") << sharedChain(max - 1) << max;
        QTest::newRow("binary, an array named again deeper, one level deeper") << sharedChain(max) << -1;
        // A thousand dictionaries share two keys and one text, which is allowed: being named many
        // times is no reason to refuse. The root array is added last, so its number has to be
        // passed to bytes().
        Binary entries;
        const int id = entries.ascii("machine_id"), name = entries.ascii("machine_name");
        const int text = entries.ascii("x");
        QList<int> dicts;
        for (int i = 0; i < 1000; ++i)
            dicts.append(entries.dict({id, name}, {text, text}));
        QTest::newRow("binary, keys and texts named by every entry")
            << entries.bytes(entries.array(dicts)) << 2;
        QTest::newRow("binary, 40 levels naming the next twice") << doublingBinary(40) << -1;
        // The array is object 0 and names object 0, so following it would never end. It has to be
        // refused, as no finite value can stand for it.
        Binary itself;
        itself.array({0});
        QTest::newRow("binary, an array holding itself") << itself.bytes() << -1;
    }
    void nesting()
    {
        QFETCH(QByteArray, list);
        QFETCH(int, depth);
        const std::optional<QVariant> value = PropertyList::fromData(list);
        // A refused list has no depth and gives -1, so one comparison covers both the lists that
        // are read and those that are not.
        QCOMPARE(value ? depthOf(*value) : -1, depth);
    }

    void propertyListValues()
    {
        StoreFixture store;
        const QString path = store.path() + QStringLiteral("/values.plist");
        // One value of each kind goes through the file and back, with an empty dictionary inside
        // the list. The bytes begin with a zero, so their length is given; as a C string they
        // would be empty.
        const QVariantMap value {{"text", QStringLiteral("净化器")}, {"n", qint64(42)}, {"yes", true},
            {"r", 2.5}, {"list", QVariantList {QStringLiteral("a"), QVariantMap {}}},
            {"data", QByteArray("\x00\x01", 2)}};
        QVERIFY(PropertyList::write(path, value));
        QCOMPARE(PropertyList::read(path), std::optional<QVariant>(value));
        QVERIFY(!PropertyList::fromData("not a list"));
        // No bytes at all are refused like any text that is no list, and do not read as an empty
        // one.
        QVERIFY(!PropertyList::fromData(QByteArray()));
        QVERIFY(!PropertyList::read(store.path() + QStringLiteral("/missing.plist")));
        // A value no property list can carry writes nothing and leaves the old file whole.
        QVERIFY(!PropertyList::write(path, QVariantMap {{"bad", QVariant::fromValue(QSize(1, 1))}}));
        QCOMPARE(PropertyList::read(path), std::optional<QVariant>(value));
    }
};

// Runs the tests with a core application and no window system. The event loop it brings is needed
// by the checks that wait for a delayed write or log line.
QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
