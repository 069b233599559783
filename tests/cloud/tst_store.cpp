#include "StoreFixture.h"

#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/store/CacheManager.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <plist/plist.h>

namespace {

QVariantMap entry(const QString &id, const QString &name, const QString &icon = QString())
{
    QVariantMap e {{"machine_id", id}, {"machine_name", name}};
    if (!icon.isEmpty())
        e.insert("machine_icon", icon);
    return e;
}

MachinePtr machine(const QString &id, const std::optional<QString> &loc = std::nullopt)
{
    auto m = std::make_shared<Machine>();
    m->setMachineUUID(id);
    m->setName(QStringLiteral("from the cloud"));
    m->setIcon(QStringLiteral("device_list_purifier_icon_4"));
    m->setLoc(loc);
    return m;
}

QVariantList storedEntries()
{
    return PropertyList::read(AppTools::machinesFilePath()).value_or(QVariant()).toList();
}

} // namespace

class TestStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addMachine_data()
    {
        QTest::addColumn<QVariantList>("before");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QVariantList>("after");

        const QString icon1 = QStringLiteral("device_list_purifier_icon_1");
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
        QTest::newRow("default name fills the gap")
            << QVariantList {entry("111111111111aaaa", QStringLiteral("沁澜宝-1")),
                   entry("333333333333aaaa", QStringLiteral("沁澜宝-3"))}
            << "222222222222aaaa"
            << QVariantList {entry("111111111111aaaa", QStringLiteral("沁澜宝-1")),
                   entry("333333333333aaaa", QStringLiteral("沁澜宝-3")),
                   QVariantMap {{"machine_id", "222222222222aaaa"},
                       {"machine_name", QStringLiteral("沁澜宝-2")}, {"machine_icon", icon1},
                       {"machine_loc", QStringLiteral("广州")}}};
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
        QTest::newRow("stored id of twelve")
            << QVariantList {entry("AAAABBBBCCCC", "Office")} << "AAAABBBBCCCC1111"
            << QVariantList {QVariantMap {{"machine_id", "AAAABBBBCCCC1111"}, {"machine_name", "Office"},
                   {"machine_loc", QStringLiteral("广州")}}};
    }

    void addMachine()
    {
        QFETCH(QVariantList, before);
        QFETCH(QString, id);
        QFETCH(QVariantList, after);
        StoreFixture store;
        if (!before.isEmpty())
            QVERIFY(PropertyList::write(AppTools::machinesFilePath(), before));
        AppTools::addMachineToLocal(machine(id, QStringLiteral("广州")));
        QCOMPARE(storedEntries(), after);
    }

    void addedMachineTakesOverNameAndIcon()
    {
        StoreFixture store;
        QVERIFY(PropertyList::write(AppTools::machinesFilePath(),
            QVariantList {entry("AAAABBBBCCCC1111", "Study", "device_list_purifier_icon_2")}));
        const MachinePtr m = machine("AAAABBBBCCCC2222");
        AppTools::addMachineToLocal(m);
        QCOMPARE(m->name(), std::optional<QString>(QStringLiteral("Study")));
        QCOMPARE(m->icon(), std::optional<QString>(QStringLiteral("device_list_purifier_icon_2")));
        // Without a location the entry has no "machine_loc" at all.
        QVERIFY(!storedEntries().first().toMap().contains("machine_loc"));
    }

    void unreadableListIsKeptAside()
    {
        StoreFixture store;
        const QByteArray damaged("<?xml version=\"1.0\"?><plist><array><dict><key>machine_id");
        {
            QFile f(AppTools::machinesFilePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(damaged);
        }
        QVERIFY(AppTools::getMachineToLocal()->isEmpty());
        AppTools::addMachineToLocal(machine("AAAABBBBCCCC1111"));
        QCOMPARE(storedEntries().size(), 1);
        const QStringList aside
            = QDir(AppDataLocation::documents())
                  .entryList({QStringLiteral("machines.plist.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(AppDataLocation::documents() + QLatin1Char('/') + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);

        // A whole rewrite does the same for a file that went bad since.
        QFile f(AppTools::machinesFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("garbage");
        f.close();
        AppTools::updateMachines(std::make_shared<MachineList>());
        QCOMPARE(QDir(AppDataLocation::documents())
                     .entryList({QStringLiteral("machines.plist.unreadable-*")}, QDir::Files)
                     .size(),
            2);
    }

    void rewriteAndReadBack()
    {
        StoreFixture store;
        auto list = std::make_shared<MachineList>();
        list->append(machine("AAAABBBBCCCC1111", QStringLiteral("广州")));
        auto bare = std::make_shared<Machine>();
        bare->setMachineUUID(QStringLiteral("DDDDEEEEFFFF"));
        list->append(bare);
        AppTools::updateMachines(list);

        const QVariantList entries = storedEntries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(1).toMap(), (QVariantMap {{"machine_id", "DDDDEEEEFFFF"}}));

        const MachineListPtr read = AppTools::getMachineToLocal();
        QCOMPARE(read->size(), 2);
        QCOMPARE(read->at(0)->machineUUID(), std::optional<QString>(QStringLiteral("AAAABBBBCCCC1111")));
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
        plist_dict_set_item(dict, "machine_id", plist_new_string("AAAABBBBCCCC1111"));
        plist_dict_set_item(dict, "machine_name", plist_new_string("客厅"));
        plist_array_append_item(array, dict);
        char *bin = nullptr;
        uint32_t length = 0;
        plist_to_bin(array, &bin, &length);
        QFile f(AppTools::machinesFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bin, length);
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
        QCOMPARE(AppTools::get(QStringLiteral("OperationMachine")), QVariant(QStringLiteral("")));
        QVERIFY(!AppTools::getOperationMachine());
        QVERIFY(!AppTools::get(QStringLiteral("never written")).isValid());

        // Written to disk at once, readable by its owner only.
        const QFileInfo file(UserDefaults::filePath());
        QVERIFY(file.exists());
        QCOMPARE(file.permissions()
                & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                    | QFileDevice::WriteOther),
            QFileDevice::Permissions());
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
        list->append(std::make_shared<Machine>());
        AppTools::saveUnbindMachinesToLocal(list);
        const MachineListPtr read = AppTools::getUnbindMachinesForLocal();
        QCOMPARE(read->size(), 2);
        QCOMPARE(read->at(1)->machineUUID(), std::optional<QString>(QStringLiteral("DDDD")));
        QVERIFY(AppTools::existUnbindMachinesForLocal(QStringLiteral("DDDD")));
        QVERIFY(!AppTools::existUnbindMachinesForLocal(QStringLiteral("DDD")));

        auto one = std::make_shared<MachineList>();
        one->append(machine("EEEE"));
        AppTools::saveUnbindMachinesToLocal(one);
        QCOMPARE(AppTools::getUnbindMachinesForLocal()->size(), 1);
    }

    void cachedAppId()
    {
        StoreFixture store;
        CacheManager::getInstance()->setAppId(QString());
        AppTools::save(QStringLiteral("0123456789abcdef0123456789abcdef"), QStringLiteral("app_id"));
        QCOMPARE(AppTools::getInstance()->getAppid(), QStringLiteral("0123456789abcdef0123456789abcdef"));
        AppTools::getInstance()->saveAppid(QStringLiteral("ffff"));
        QCOMPARE(CacheManager::getInstance()->appId(), QStringLiteral("ffff"));
        QCOMPARE(AppTools::getInstance(), AppTools::getInstance());
        CacheManager::getInstance()->setAppId(QString());
    }

    void propertyListValues()
    {
        StoreFixture store;
        const QString path = store.path() + QStringLiteral("/values.plist");
        const QVariantMap value {{"text", QStringLiteral("净化器")}, {"n", qint64(42)}, {"yes", true},
            {"r", 2.5}, {"list", QVariantList {QStringLiteral("a"), QVariantMap {}}},
            {"data", QByteArray("\x00\x01", 2)}};
        QVERIFY(PropertyList::write(path, value));
        QCOMPARE(PropertyList::read(path), std::optional<QVariant>(value));
        QVERIFY(!PropertyList::fromData("not a list"));
        QVERIFY(!PropertyList::fromData(QByteArray()));
        QVERIFY(!PropertyList::read(store.path() + QStringLiteral("/missing.plist")));
        // A value no property list can carry writes nothing and leaves the old file whole.
        QVERIFY(!PropertyList::write(path, QVariantMap {{"bad", QVariant::fromValue(QSize(1, 1))}}));
        QCOMPARE(PropertyList::read(path), std::optional<QVariant>(value));
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
