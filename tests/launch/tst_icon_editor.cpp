/*
 * Opens the icon editor over a launched device list, taps its rows and bar buttons, and compares
 * what the editor, the local store and the list then hold. The editor is given its machine and the
 * list before it is pushed. Results are read after the list has appeared again, since leaving the
 * editor is part of both Save and Back. The store is read anew through AppTools each time, so a
 * check on it sees what was written and not just what the list has in memory.
 */
#include "ListFixture.h"

#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "launch/ModifyThrIconCell.h"
#include "launch/ModifyThrIconViewController.h"
#include "platform/BarButtonItem.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/NavigationItem.h"
#include "platform/TableView.h"

#include <QtTest>

namespace {

const QString a = QStringLiteral("ZVAA00000001PASA");
const QString b = QStringLiteral("ZVBB00000002PASB");

void press(QWidget *button)
{
    // The position is relative to the widget, so the same helper clicks bar buttons and table
    // cells alike.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

MachinePtr machineWith(const QString &id, const QString &name, const QString &icon)
{
    // Only these three fields are set; such a record has no state of its own from here.
    auto machine = std::make_shared<Machine>();
    machine->setMachineUUID(id);
    machine->setName(name);
    machine->setIcon(icon);
    return machine;
}

// The stored record of a purifier as "name|icon", in store order, for every record with that id.
QStringList stored(const QString &id)
{
    QStringList out;
    const MachineListPtr list = AppTools::getMachineToLocal();
    // Without a stored list the loop runs over an empty one and the result is empty. A missing
    // name or icon reads as empty text, so a record with its id alone gives "|".
    for (const MachinePtr &m : list ? *list : MachineList {}) {
        if (m->machineUUID() == id)
            out.append(m->name().value_or(QString()) + QLatin1Char('|') + m->icon().value_or(QString()));
    }
    return out;
}

} // namespace

// The icon editor: its five choices, the checkmark, Save into the local store and the list's rows, Back.
class TestIconEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choices_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("name");
        // The picture's number is the row plus one, so row 0 has icon_1. Only the default row
        // saves a name that differs from its label; the room rows save the label itself.
        QTest::newRow("default") << 0 << "默认"
                                 << "device_list_purifier_icon_1"
                                 << "沁澜宝";
        QTest::newRow("sitting room") << 1 << "客厅"
                                      << "device_list_purifier_icon_2"
                                      << "客厅";
        QTest::newRow("bedroom") << 2 << "卧室"
                                 << "device_list_purifier_icon_3"
                                 << "卧室";
        QTest::newRow("study") << 3 << "书房"
                               << "device_list_purifier_icon_4"
                               << "书房";
        QTest::newRow("office") << 4 << "办公室"
                                << "device_list_purifier_icon_5"
                                << "办公室";
    }
    // Each row shows its room and picture; saving it gives the purifier that icon and name, in the
    // local store and on the list's row once the list is back.
    void choices()
    {
        QFETCH(int, row);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        QFETCH(QString, name);
        ListFixture f;
        f.seed({a, b});
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        // Both rows have to be there before first() and last() can mean two different purifiers.
        QTRY_COMPARE(list->machines()->size(), 2);
        // A name of the user's own and an icon the editor does not offer: the default row is marked.
        list->updateMachineName(list->machines()->first(), QStringLiteral("窗边"));
        // The renamed machine was the first and is now read from the end, which the next check
        // confirms. Its id is taken from the record, as either purifier may have been first.
        MachinePtr machine = list->machines()->last();
        QCOMPARE(machine->name(), std::optional<QString>(QStringLiteral("窗边")));
        machine->setIcon(QStringLiteral("some_other_icon"));
        const QString id = *machine->machineUUID();
        // Taken before the editor opens, to show later that saving left the other purifier's
        // record alone.
        const QStringList otherBefore = stored(id == a ? b : a);

        auto *editor = new ModifyThrIconViewController();
        editor->setMachine(machine);
        editor->setMachineListViewController(list);
        list->setIsFixIcon(true);
        f.navigation->pushViewController(editor, false);
        QTRY_VERIFY(editor->isAppeared());
        QCOMPARE(editor->title(), QStringLiteral("更换图标"));
        QCOMPARE(editor->checkIndex(), 0);
        TableView *table = editor->tableView();
        QCOMPARE(table->numberOfRowsInSection(0), 5);
        auto *cell = qobject_cast<ModifyThrIconCell *>(table->cellForRowAtIndexPath({0, row}));
        QVERIFY(cell);
        QCOMPARE(cell->myTextLabel()->text(), label);
        QCOMPARE(cell->myImageView()->image().name(), Bundle::imageNamed(icon).name());

        press(cell);
        QCOMPARE(editor->checkIndex(), row);
        // Exactly one row may carry the checkmark. A tap on row 3 must also clear row 0, which was
        // marked at the start, while a tap on row 0 must leave its mark in place.
        for (int r = 0; r < 5; ++r)
            QCOMPARE(
                table->cellForRowAtIndexPath({0, r})->accessoryType() == TableViewCell::Accessory::Checkmark,
                r == row);

        auto *save = qobject_cast<Button *>(editor->navigationItem()->rightBarButtonItem()->customView());
        QVERIFY(save);
        QCOMPARE(save->title(), QStringLiteral("保存"));
        press(save);
        QTRY_VERIFY(list->isAppeared());
        QCOMPARE(f.navigation->viewControllers().size(), 1);
        // Comparing with a list of one also shows that saving changed the record and added none.
        // For row 2 it reads "卧室|device_list_purifier_icon_3", so the user's own name is replaced
        // as well.
        QCOMPARE(stored(id), QStringList {name + QLatin1Char('|') + icon});
        QCOMPARE(stored(id == a ? b : a), otherBefore);
        // The row is looked up by id, so the check holds wherever the save leaves the purifier in
        // the list.
        int shown = -1;
        for (int row = 0; row < list->machines()->size(); ++row)
            shown = list->machines()->at(row)->machineUUID() == id ? row : shown;
        QVERIFY(shown >= 0);
        QCOMPARE(list->tableView()->cellForRowAtIndexPath({0, shown})->textLabel()->text(), name);
        QCOMPARE(list->tableView()->cellForRowAtIndexPath({0, shown})->imageView()->image().name(),
            Bundle::imageNamed(icon).name());
    }

    // The purifier listed twice under one id: both records change. Back after taps saves nothing.
    void saveChangesEveryRecordOfThePurifierAndBackNothing()
    {
        ListFixture f;
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        // Index 1 stands for device_list_purifier_icon_2 and index 3 for icon_4, as the stored
        // texts below show; the index counts from 0 like the editor's rows.
        list->machines()->append(machineWith(a, QStringLiteral("窗边"), AppTools::getImageIconForIndex(1)));
        list->machines()->append(machineWith(a, QStringLiteral("门口"), AppTools::getImageIconForIndex(1)));
        list->machines()->append(machineWith(b, QStringLiteral("阳台"), AppTools::getImageIconForIndex(3)));
        // The rows were appended in memory only, so they are written out here to give the store
        // and the list the same start.
        AppTools::updateMachines(list->machines());

        // Returns as soon as the editor is pushed; the caller has to wait for it to appear before
        // tapping.
        auto open = [&](const MachinePtr &machine) {
            auto *editor = new ModifyThrIconViewController();
            editor->setMachine(machine);
            editor->setMachineListViewController(list);
            f.navigation->pushViewController(editor, false);
            return editor;
        };
        ModifyThrIconViewController *editor = open(list->machines()->at(0));
        QTRY_VERIFY(editor->isAppeared());
        QCOMPARE(editor->checkIndex(), 1); // its current icon
        // Row 4 would store icon_5. Both records still showing icon_2 after Back proves the tap
        // stayed within the editor.
        press(editor->tableView()->cellForRowAtIndexPath({0, 4}));
        press(editor->navigationItem()->leftBarButtonItem()->customView());
        QTRY_VERIFY(list->isAppeared());
        QCOMPARE(stored(a),
            (QStringList {"窗边|device_list_purifier_icon_2", "门口|device_list_purifier_icon_2"}));

        // This time the second record is opened, yet the first must change with it, so the save
        // goes by id and not by the machine object it was given.
        editor = open(list->machines()->at(1));
        QTRY_VERIFY(editor->isAppeared());
        // Save without a tap keeps the icon and gives the room's name.
        editor->saveClick();
        QTRY_VERIFY(list->isAppeared());
        QCOMPARE(stored(a),
            (QStringList {"客厅|device_list_purifier_icon_2", "客厅|device_list_purifier_icon_2"}));
        QCOMPARE(stored(b), QStringList {"阳台|device_list_purifier_icon_4"});
    }
};

QTEST_MAIN(TestIconEditor)
#include "tst_icon_editor.moc"
