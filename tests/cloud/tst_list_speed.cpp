// Reads and rewrites of large purifier lists take time in proportion to the list: each is timed
// beside a list of the same size that the reader or writer handles in linear time in any case,
// in the same run, with room for a loaded machine; work in the square of the list is hundreds of
// times slower at these sizes.
#include "PropertyListBytes.h"
#include "StoreFixture.h"

#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/store/MachinesCapacity.h"
#include "core/store/MachinesFile.h"
#include "core/store/MachinesStore.h"
#include "platform/DiskWriter.h"
#include "platform/PropertyList.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

// A generous multiple of the baseline, and a floor for a machine that stalls for a moment.
constexpr qint64 kTimesBaseline = 10;
constexpr qint64 kSlackMs = 2000;

qint64 msOf(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.elapsed();
}

} // namespace

class TestListSpeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A binary list whose top array holds 100,000 references to one small value: the library
    // builds such arrays without an index, so fetching them item by item is quadratic.
    void sharedReferencesReadInLinearTime()
    {
        constexpr int kEntries = 100000;
        PropertyListBytes::Binary shared;
        shared.array(QList<int>(kEntries, 1));
        shared.ascii("x");
        const QByteArray references = shared.bytes();
        QVERIFY(references.size() < PropertyListBounds::kBundle.maxBytes);
        const QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>"
            + QByteArray("<string>x</string>").repeated(kEntries) + "</array></plist>";

        std::optional<QVariant> read, baseline;
        const qint64 baselineMs = msOf([&] { baseline = PropertyList::fromData(xml); });
        const qint64 readMs = msOf([&] { read = PropertyList::fromData(references); });
        QVERIFY(read && baseline);
        QCOMPARE(read->toList().size(), kEntries);
        QCOMPARE(*read, *baseline);
        QVERIFY2(readMs <= kTimesBaseline * baselineMs + kSlackMs,
            qPrintable(QStringLiteral("%1 ms, the XML list %2 ms").arg(readMs).arg(baselineMs)));
    }

    // The library builds an object once for every reference to it: a binary list that names one
    // object more often than the purifier list holds values is refused, never built, and costs
    // no more than reading a list of purifiers of its size.
    void sharedObjectsBuildNoMoreThanTheList_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("2,000,000 references to one empty dictionary")
            << PropertyListBytes::sharedEmptyDictionary(2000000);
        QTest::newRow("700,000 references to a one-key dictionary")
            << PropertyListBytes::sharedOneKeyDictionary(700000);
    }
    void sharedObjectsBuildNoMoreThanTheList()
    {
        QFETCH(QByteArray, file);
        QVariantList purifiers;
        QByteArray xml;
        while (xml.size() < file.size()) {
            for (int n = 0; n < 1000; ++n)
                purifiers.append(
                    QVariantMap {{MachinesFile::kId, QStringLiteral("AB%1").arg(purifiers.size(), 14)},
                        {MachinesFile::kName, QStringLiteral("客厅")},
                        {MachinesFile::kIcon, QStringLiteral("device_list_purifier_icon_1")},
                        {MachinesFile::kLoc, QStringLiteral("广州")}});
            xml = PropertyList::toXml(purifiers);
        }
        std::optional<QVariant> read, baseline;
        const qint64 baselineMs
            = msOf([&] { baseline = PropertyList::fromData(xml, MachinesCapacity::kLimits); });
        const qint64 readMs = msOf([&] { read = PropertyList::fromData(file, MachinesCapacity::kLimits); });
        QVERIFY(baseline);
        QCOMPARE(baseline->toList().size(), purifiers.size());
        QVERIFY2(!read, qPrintable(QStringLiteral("%1 entries built").arg(read->toList().size())));
        QVERIFY2(readMs <= kTimesBaseline * baselineMs + kSlackMs,
            qPrintable(QStringLiteral("%1 ms, %2 purifiers %3 ms")
                           .arg(readMs)
                           .arg(purifiers.size())
                           .arg(baselineMs)));
    }

    // Each damaged entry of the old list is looked up among the new list's entries.
    // A rewrite of the purifiers shares the entries the store holds for those that did not change:
    // one not where the last one found was followed is looked for by its id, the ids indexed
    // once however few of the stored entries have one. Timed beside the same rewrite with
    // nothing stored.
    void rewriteFindsStoredEntriesInLinearTime()
    {
        constexpr int kEntries = 5000;
        StoreFixture store;
        const QString path = AppTools::machinesFilePath();
        QVariantList stored; // none with an id, so none is found
        auto machines = std::make_shared<MachineList>();
        for (int n = 0; n < kEntries; ++n) {
            stored.append(QVariantMap {{MachinesFile::kName, QString::number(n)}});
            auto machine = std::make_shared<Machine>();
            machine->setMachineUUID(QStringLiteral("AB%1").arg(n, 14, 10, QLatin1Char('0')));
            machine->setName(QString::number(n));
            machines->append(machine);
        }
        const qint64 baselineMs = msOf([&] { AppTools::updateMachines(machines); });
        DiskWriter::drain();
        MachinesStore::write(path, stored);
        DiskWriter::drain();
        QCOMPARE(MachinesStore::held(path), std::optional(stored));
        const qint64 rewriteMs = msOf([&] { AppTools::updateMachines(machines); });
        DiskWriter::drain();
        QCOMPARE(MachinesFile::read(path).value_or(QVariantList()).size(), kEntries);
        QVERIFY2(rewriteMs <= kTimesBaseline * baselineMs + kSlackMs,
            qPrintable(QStringLiteral("%1 ms, with nothing stored %2 ms").arg(rewriteMs).arg(baselineMs)));
    }

    void damagedListIsRewrittenInLinearTime()
    {
        constexpr int kEntries = 20000;
        StoreFixture store;
        QVariantList sound, damaged;
        for (int n = 0; n < kEntries; ++n) {
            sound.append(QVariantMap {{MachinesFile::kId, QString::number(n)}});
            damaged.append(QVariantMap {{MachinesFile::kId, QString::number(n)}, {"note", "x"}});
        }
        const QString soundPath = store.path() + QStringLiteral("/sound.plist");
        const QString damagedPath = store.path() + QStringLiteral("/damaged.plist");
        QVERIFY(PropertyList::write(soundPath, sound));
        QVERIFY(PropertyList::write(damagedPath, damaged));

        const qint64 baselineMs = msOf([&] { QVERIFY(MachinesFile::write(soundPath, sound)); });
        const qint64 rewriteMs = msOf([&] { QVERIFY(MachinesFile::write(damagedPath, sound)); });
        QCOMPARE(PropertyList::read(damagedPath), QVariant(sound));
        QCOMPARE(QDir(store.path()).entryList({QStringLiteral("damaged.plist.damaged-*")}).size(), 1);
        QVERIFY2(rewriteMs <= kTimesBaseline * baselineMs + kSlackMs,
            qPrintable(QStringLiteral("%1 ms, the sound list %2 ms").arg(rewriteMs).arg(baselineMs)));
    }
};

QTEST_GUILESS_MAIN(TestListSpeed)
#include "tst_list_speed.moc"
