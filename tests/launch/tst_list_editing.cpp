#include "ListFixture.h"
#include "ScreenProbes.h"
#include "ShownOverlays.h"
#include "TextInk.h"

#include "SimCloud.h"
#include "core/app/AppTools.h"
#include "core/app/MachineListEdit.h"
#include "core/model/Machine.h"
#include "launch/EditAlertView.h"
#include "launch/ModifyThrIconViewController.h"
#include "launch/MultiSelectTableViewCell.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/ProgressHud.h"
#include "platform/TableView.h"
#include "platform/TextField.h"
#include "platform/TransitionOverlay.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QtTest>

using ScreenProbes::press;
using ScreenProbes::storedName;

namespace {

ActionSheet *shownSheet()
{
    return ScreenProbes::shown<ActionSheet>();
}

const QString a = QStringLiteral("ZVAA00000001PASA");
const QString b = QStringLiteral("ZVBB00000002PASB");
const QString c = QStringLiteral("ZVCC00000003PASC");

// The edit menu on screen, if one is up.
TableViewCell *cellOf(MachineListViewController *list, int row)
{
    return list->tableView()->cellForRowAtIndexPath({0, row});
}

int rowOf(MachineListViewController *list, const QString &id)
{
    for (int row = 0; row < list->machines()->size(); ++row) {
        if (list->machines()->at(row)->machineUUID() == id)
            return row;
    }
    return -1;
}

// Holds a row down until its 1.0 s long press is recognised (the fixture's time runs 20 times faster).
void longPress(MachineListViewController *list, int row)
{
    QWidget *content = cellOf(list, row)->contentView();
    const QPoint at = content->rect().center();
    QTest::mousePress(content, Qt::LeftButton, {}, at);
    QTest::qWait(150);
    QTest::mouseRelease(content, Qt::LeftButton, {}, at);
}

// A tap where a finger would land: on the window, which finds the view under it, so that a toast or
// an overlay over the row gets the tap first if it takes touches.
void tapOnScreen(const ListFixture &f, QWidget *w)
{
    const QPoint at = w->mapTo(f.window.get(), w->rect().center());
    QTest::mouseClick(f.window->windowHandle(), Qt::LeftButton, {}, at);
}

QString toast(const ListFixture &f)
{
    return f.app->HUD() ? f.app->HUD()->labelText() : QString();
}

// The list launched with the two purifiers a and b, both listed; none when they do not come.
MachineListViewController *launchWithTwo(ListFixture &f)
{
    f.seed({a, b});
    MachineListViewController *list = f.launch();
    if (!list || !QTest::qWaitFor([list] { return list->machines()->size() == 2; }, 5000))
        return nullptr;
    return list;
}

// Deletes the first row's purifier from its edit menu while the cloud holds back its answer: true
// once the delete's overlay is up. With `fullTimeOut` the request's 10 s are not shortened.
bool deleteUnanswered(ListFixture &f, MachineListViewController *list, bool fullTimeOut = false)
{
    f.sim.setHttpWithholdReplies(true);
    longPress(list, 0);
    if (!QTest::qWaitFor([] { return shownSheet() != nullptr; }, 5000))
        return false;
    if (fullTimeOut)
        TimeSource::setScale(1.0);
    press(shownSheet()->buttons().at(2));
    if (!QTest::qWaitFor([&f] { return ProgressHud::hudForView(f.window.get()) != nullptr; }, 5000))
        return false;
    return ProgressHud::hudForView(f.window.get())->labelText() == QStringLiteral("正在删除机器...");
}

std::optional<int> markedRow(MachineListViewController *list)
{
    std::optional<int> marked;
    for (int row = 0; row < list->machines()->size(); ++row) {
        auto *cell = qobject_cast<MultiSelectTableViewCell *>(cellOf(list, row));
        if (cell && cell->mChecked())
            marked = row;
    }
    return marked;
}

// The list's row of the purifier once the rename has reached it, laid out where it stands.
TableViewCell *renamedRow(MachineListViewController *list, const QString &id, const QString &name)
{
    TableViewCell *cell = nullptr;
    const bool renamed = QTest::qWaitFor(
        [&] {
            cell = rowOf(list, id) < 0 ? nullptr : cellOf(list, rowOf(list, id));
            return cell && cell->textLabel()->text() == name;
        },
        5000);
    return renamed ? cell : nullptr;
}

// The columns of the row where the name's own drawing has ink, in the row's coordinates.
std::pair<int, int> nameInk(TableViewCell *cell)
{
    Label *label = cell->textLabel();
    const auto [first, last] = TextInk::extent(label->grab().toImage());
    const int x = label->mapTo(cell, QPoint(0, 0)).x();
    return {x + first, x + last};
}

// How many marks stand apart across the row's columns from `from` to `to`, in the name's band, as
// the row shows them: three for a whole ellipsis.
int marksBetween(TableViewCell *cell, int from, int to)
{
    const QRect band(QPoint(from, cell->textLabel()->mapTo(cell, QPoint(0, 0)).y()),
        QSize(to - from + 1, cell->textLabel()->height()));
    const QImage shown = cell->grab().toImage();
    const QList<bool> inked = TextInk::columns(shown, band);
    int marks = 0;
    for (qsizetype i = 0; i < inked.size(); ++i)
        marks += inked.at(i) && (i == 0 || !inked.at(i - 1)) ? 1 : 0;
    return marks;
}

} // namespace

// Edit mode of the device list against the simulated cloud: marking a purifier, the edit menu,
// renaming, the icon editor and deleting, acting on the purifier chosen whatever the rows do meanwhile.
class TestListEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editMode_data()
    {
        // Steps: "key" the edit key, "pressN" a long press on row N, "tapN" a tap on row N,
        // "back" the menu's Back, "leave" another screen pushed over the list.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<int>("marked"); // -1: none
        QTest::addColumn<bool>("menuUp");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("edit key") << QStringList {"key"} << true << -1 << false << "返回"
                                  << QStringList {"请选择要编辑的净化器"};
        QTest::newRow("edit key twice") << QStringList {"key", "key"} << false << -1 << false << "编辑"
                                        << QStringList {"请选择要编辑的净化器"};
        QTest::newRow("long press: no toast")
            << QStringList {"press1"} << true << 1 << true << "返回" << QStringList {};
        QTest::newRow("long press while editing leaves") << QStringList {"key",
            "press0"} << false << -1 << false << "编辑" << QStringList {"请选择要编辑的净化器"};
        QTest::newRow("tap in edit mode, the key's toast up") << QStringList {
            "key", "tap1"} << true << 1 << true << "返回" << QStringList {"请选择要编辑的净化器"};
        QTest::newRow("another row moves the mark")
            << QStringList {"press0", "tap0", "tap1"} << true << 1 << true << "返回" << QStringList {};
        QTest::newRow("back") << QStringList {"key", "tap1", "back"} << false << -1 << false << "编辑"
                              << QStringList {"请选择要编辑的净化器"};
        QTest::newRow("edit key after a long press toasts") << QStringList {"press0", "back",
            "key"} << true << -1 << false << "返回" << QStringList {"请选择要编辑的净化器"};
        QTest::newRow("leaving the screen") << QStringList {"key", "tap0", "leave"} << false << -1 << false
                                            << "编辑" << QStringList {"请选择要编辑的净化器"};
    }
    void editMode()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, editing);
        QFETCH(int, marked);
        QFETCH(bool, menuUp);
        QFETCH(QString, title);
        QFETCH(QStringList, toasts);
        ListFixture f;
        MachineListViewController *list = launchWithTwo(f);
        QVERIFY(list);
        // The fade from the launch screen keeps touches off the screen until it has run.
        QTRY_VERIFY(!ScreenProbes::shown<TransitionOverlay>());
        ShownOverlays watch;
        QString previous;
        for (const QString &step : steps) {
            if (ActionSheet *sheet = shownSheet(); sheet && step != QLatin1String("back")) {
                // A tap on a row beneath the menu: the menu goes first, as a tap outside it would.
                sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
                QTRY_VERIFY(!shownSheet());
            }
            if (step == QLatin1String("key")) {
                press(list->editBtn());
            } else if (step.startsWith(QLatin1String("press"))) {
                longPress(list, step.mid(5).toInt());
            } else if (step.startsWith(QLatin1String("tap"))) {
                // Right after the edit key its toast is up: it asks for this very tap.
                if (previous == QLatin1String("key"))
                    QVERIFY(f.app->HUD() && f.app->HUD()->isShowing());
                tapOnScreen(f, cellOf(list, step.mid(3).toInt()));
            } else if (step == QLatin1String("back")) {
                QTRY_VERIFY(shownSheet());
                press(shownSheet()->buttons().at(shownSheet()->cancelButtonIndex()));
                QTRY_VERIFY(!shownSheet());
            } else if (step == QLatin1String("leave")) {
                f.navigation->pushViewController(new ViewController(), false);
                QTRY_VERIFY(!list->isAppeared());
                f.navigation->popViewController(false);
                QTRY_VERIFY(list->isAppeared());
            }
            previous = step;
        }
        QCOMPARE(list->tableView()->isEditing(), editing);
        QCOMPARE(markedRow(list).value_or(-1), marked);
        QCOMPARE(list->lastPath() ? list->lastPath()->row : -1, marked);
        if (menuUp) {
            QTRY_VERIFY(shownSheet());
            QCOMPARE(shownSheet()->buttonTitleAtIndex(0), QStringLiteral("重命名"));
            QCOMPARE(shownSheet()->buttonTitleAtIndex(1), QStringLiteral("更换图标"));
            QCOMPARE(shownSheet()->buttonTitleAtIndex(2), QStringLiteral("删除"));
            QCOMPARE(shownSheet()->buttonTitleAtIndex(3), QStringLiteral("返回"));
        } else {
            QVERIFY(!shownSheet());
        }
        QCOMPARE(list->editBtn()->title(), title);
        QCOMPARE(watch.texts().join(QLatin1Char(';')), toasts.join(QLatin1Char(';')));
        // Outside edit mode a tap opens the purifier again, in edit mode it never does.
        QCOMPARE(f.navigation->viewControllers().size(), 1);
    }

    // A name longer than the row ends in a whole ellipsis, as far from the row's state picture in
    // edit mode, beside the checkbox, as outside it. Where the ellipsis falls depends on the
    // characters that fit, so its ink may stop short of the name's room by part of a character.
    void longNameKeepsClearOfTheStatePicture()
    {
        ListFixture f;
        MachineListViewController *list = launchWithTwo(f);
        QVERIFY(list);
        const QString name = QStringLiteral("Sitting room by the window ").repeated(4).left(100);
        list->updateMachineName(MachineListEdit::find(*list->machines(), a), name);
        TableViewCell *cell = renamedRow(list, a, name);
        QVERIFY(cell);
        QWidget *picture = cell->accessoryView();
        QVERIFY(picture && picture->isVisibleTo(cell));
        const QFontMetricsF metrics(cell->textLabel()->font());
        const int ellipsis = qCeil(metrics.boundingRect(QString(QChar(0x2026))).width());
        const int character = qCeil(metrics.maxWidth());
        // The room of the name ends that far from the picture.
        const auto room = [&cell] {
            Label *label = cell->textLabel();
            return cell->accessoryView()->geometry().left()
                - label->mapTo(cell, QPoint(label->width(), 0)).x();
        };

        const int roomGap = room();
        const auto [start, end] = nameInk(cell);
        const int gap = picture->geometry().left() - end;
        QVERIFY2(roomGap > 0 && gap >= roomGap, qPrintable(QStringLiteral("%1 %2").arg(roomGap).arg(gap)));
        QCOMPARE(marksBetween(cell, end - ellipsis, end), 3);

        press(list->editBtn());
        QTRY_VERIFY(list->tableView()->isEditing());
        cell = cellOf(list, rowOf(list, a));
        QTRY_COMPARE(cell->contentView()->x(), int(TableViewCell::kEditingIndent));
        QVERIFY(cell->accessoryView() == picture && picture->isVisibleTo(cell));
        const auto [editStart, editEnd] = nameInk(cell);
        const int editGap = picture->geometry().left() - editEnd;
        // The name starts right of the checkbox and its room ends where it did.
        QCOMPARE(editStart - start, int(TableViewCell::kEditingIndent));
        QCOMPARE(room(), roomGap);
        QVERIFY2(editGap >= roomGap && qAbs(editGap - gap) < character,
            qPrintable(QStringLiteral("%1 %2 %3").arg(roomGap).arg(gap).arg(editGap)));
        QCOMPARE(marksBetween(cell, editEnd - ellipsis, editEnd), 3);
    }

    // A right-to-left name reads in the row as in the rename field: laid out from its first strong
    // character's direction, the Latin word on its left; still starting at the row's left edge.
    void rightToLeftNameInTheRow_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("list") << false;
        QTest::newRow("edit mode") << true;
    }
    void rightToLeftNameInTheRow()
    {
        QFETCH(bool, editing);
        ListFixture f;
        MachineListViewController *list = launchWithTwo(f);
        QVERIFY(list);
        const QString name = QStringLiteral("غرفة المعيشة Pro");
        list->updateMachineName(MachineListEdit::find(*list->machines(), b), name);
        QVERIFY(renamedRow(list, b, name));
        if (editing) {
            press(list->editBtn());
            QTRY_VERIFY(list->tableView()->isEditing());
        }
        TableViewCell *cell = cellOf(list, rowOf(list, b));
        QTRY_COMPARE(cell->contentView()->x(), editing ? int(TableViewCell::kEditingIndent) : 0);
        Label *label = cell->textLabel();
        const QImage drawn = label->grab().toImage();
        QVERIFY(TextInk::laidOutIn(drawn, QRect(), name, label->font(), Qt::RightToLeft));
        QVERIFY(TextInk::extent(drawn).first <= 2);
    }

    void editKeyWithoutPurifiers()
    {
        ListFixture f;
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        press(list->editBtn());
        QCOMPARE(toast(f), QStringLiteral("暂无可编辑的净化器"));
        QVERIFY(!list->tableView()->isEditing());
        QCOMPARE(list->editBtn()->title(), QStringLiteral("编辑"));
    }

    void editKeyWhileFailurePanelIsUp()
    {
        ListFixture f;
        f.seed({a});
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        QTRY_COMPARE(list->machines()->size(), 1);
        list->jumpFailView();
        press(list->editBtn());
        QVERIFY(!list->tableView()->isEditing());
        list->removeFailview();
    }

    // The menu's choices act on the purifier chosen when it opened: a cloud merge that re-sorts the
    // rows meanwhile moves that purifier to another row, and a new one takes its place.
    void choiceActsOnTheChosenPurifier_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("mergeWhileOpen");
        QTest::newRow("rename") << "rename" << false;
        QTest::newRow("rename, rows re-sorted") << "rename" << true;
        QTest::newRow("delete") << "delete" << false;
        QTest::newRow("delete, rows re-sorted") << "delete" << true;
        QTest::newRow("change icon, rows re-sorted") << "icon" << true;
    }
    void choiceActsOnTheChosenPurifier()
    {
        QFETCH(QString, choice);
        QFETCH(bool, mergeWhileOpen);
        ListFixture f;
        MachineListViewController *list = launchWithTwo(f);
        QVERIFY(list);
        // b sorts after the default name the next purifier will get.
        list->updateMachineName(list->machines()->at(rowOf(list, b)), QStringLiteral("窗边"));
        QCOMPARE(rowOf(list, b), 1);

        longPress(list, 1);
        QTRY_VERIFY(shownSheet());
        QPointer<ActionSheet> sheet = shownSheet();
        if (mergeWhileOpen && choice != QLatin1String("rename")) {
            f.seed({c});
            list->loadMachineList();
            QTRY_COMPARE(list->machines()->size(), 3);
            QCOMPARE(rowOf(list, c), 1); // where b was
        }
        if (choice == QLatin1String("rename")) {
            press(sheet->buttons().at(0));
            QTRY_COMPARE(AlertView::visibleAlerts().size(), 1);
            AlertView *alert = AlertView::visibleAlerts().first();
            QCOMPARE(alert->title(), QStringLiteral("重命名"));
            QCOMPARE(alert->textFieldAtIndex(0)->text(), QStringLiteral("窗边"));
            if (mergeWhileOpen) {
                f.seed({c});
                list->loadMachineList();
                QTRY_COMPARE(list->machines()->size(), 3);
                QCOMPARE(rowOf(list, c), 1);
            }
            alert->textFieldAtIndex(0)->setText(QStringLiteral("阳台"));
            press(alert->buttons().at(1));
            QTRY_COMPARE(AlertView::visibleAlerts().size(), 0);
            QCOMPARE(storedName(b), QStringLiteral("阳台"));
            QCOMPARE(
                list->machines()->at(rowOf(list, b))->name(), std::optional<QString>(QStringLiteral("阳台")));
            QVERIFY(storedName(a) != QStringLiteral("阳台"));
            QVERIFY(!list->tableView()->isEditing());
            // Renaming is the phone's own: the cloud was not asked.
            QVERIFY(f.sim.cloud()->isBound(b, f.app->appId()));
        } else if (choice == QLatin1String("delete")) {
            press(sheet->buttons().at(2));
            QTRY_COMPARE(rowOf(list, b), -1);
            QVERIFY(!f.sim.cloud()->isBound(b, f.app->appId()));
            QVERIFY(f.sim.cloud()->isBound(a, f.app->appId()));
            QCOMPARE(storedName(b), QStringLiteral("(none)"));
            QVERIFY(storedName(a) != QStringLiteral("(none)"));
            if (mergeWhileOpen) {
                QVERIFY(f.sim.cloud()->isBound(c, f.app->appId()));
                QVERIFY(rowOf(list, c) >= 0);
            }
            QTRY_VERIFY(!ProgressHud::hudForView(f.window.get()));
            QVERIFY(!list->tableView()->isEditing());
        } else {
            press(sheet->buttons().at(1));
            QTRY_COMPARE(f.navigation->viewControllers().size(), 2);
            auto *editor = qobject_cast<ModifyThrIconViewController *>(f.navigation->topViewController());
            QVERIFY(editor);
            QCOMPARE(editor->machine()->machineUUID(), std::optional<QString>(b));
        }
    }

    // Systems before version 7 have no text-input alert: the app's own, with its field on the card.
    void renameOnAnEarlierSystem_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("stored");
        QTest::newRow("确定") << 1 << "阳台";
        QTest::newRow("取消") << 0 << "窗边";
    }
    void renameOnAnEarlierSystem()
    {
        QFETCH(int, button);
        QFETCH(QString, stored);
        ListFixture f;
        f.seed({a});
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        QTRY_COMPARE(list->machines()->size(), 1);
        list->updateMachineName(list->machines()->first(), QStringLiteral("窗边"));
        Settings::setOverride(QStringLiteral("screen/system"), QStringLiteral("6.1"));
        longPress(list, 0);
        QTRY_VERIFY(shownSheet());
        press(shownSheet()->buttons().at(0));
        QTRY_COMPARE(AlertView::visibleAlerts().size(), 1);
        auto *alert = qobject_cast<EditAlertView *>(AlertView::visibleAlerts().first());
        QVERIFY(alert);
        QCOMPARE(alert->buttonTitleAtIndex(0), QStringLiteral("取消"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QStringLiteral("确定"));
        QCOMPARE(alert->textField()->text(), QStringLiteral("窗边"));
        QCOMPARE(alert->textField()->frame(), QRectF(14, 45, 256, 25));
        QTRY_VERIFY(alert->textField()->isFirstResponder());
        alert->textField()->setText(QStringLiteral("阳台"));
        press(alert->buttons().at(button));
        QTRY_COMPARE(AlertView::visibleAlerts().size(), 0);
        QCOMPARE(storedName(a), stored);
        QCOMPARE(list->tableView()->isEditing(), button == 0);
    }

    // The chosen purifier went while the menu was up (deleted from the control screen's menu, say):
    // no choice acts on whatever row now stands where it was.
    void choiceForAPurifierThatHasGone()
    {
        ListFixture f;
        MachineListViewController *list = launchWithTwo(f);
        QVERIFY(list);
        longPress(list, 0);
        QTRY_VERIFY(shownSheet());
        const QString chosen = *list->machines()->at(0)->machineUUID();
        const QString other = chosen == a ? b : a;
        list->machines()->removeAt(0);
        QStringList lines;
        Log::setSink([&lines](const QString &line) { lines.append(line); });
        press(shownSheet()->buttons().at(2));
        Log::setSink({});
        QTest::qWait(200);
        QVERIFY(f.sim.cloud()->isBound(other, f.app->appId()));
        QCOMPARE(list->machines()->size(), 1);
        QVERIFY(lines.filter(QStringLiteral("no longer listed")).size() == 1);
    }

    // The cloud does not answer: the request's time-out ends it, the overlay goes, nothing is removed.
    // Edit mode stays with the row marked; however the user then leaves it, no row stays marked.
    void deleteFails_data()
    {
        QTest::addColumn<QString>("leave"); // "": stay in edit mode
        QTest::newRow("staying") << "";
        QTest::newRow("left by the edit key") << "key";
        QTest::newRow("left by a long press") << "press";
    }
    void deleteFails()
    {
        QFETCH(QString, leave);
        ListFixture f;
        MachineListViewController *list = launchWithTwo(f);
        QVERIFY(list);
        QVERIFY(deleteUnanswered(f, list));
        QTRY_COMPARE(toast(f), QStringLiteral("删除失败"));
        QTRY_VERIFY(!ProgressHud::hudForView(f.window.get()));
        QCOMPARE(list->machines()->size(), 2);
        QCOMPARE(AppTools::getMachineToLocal()->size(), 2);
        QVERIFY(list->tableView()->isEditing()); // edit mode stays as it was
        QCOMPARE(markedRow(list), std::optional<int>(0));
        if (leave == QLatin1String("key"))
            press(list->editBtn());
        else if (leave == QLatin1String("press"))
            longPress(list, 1);
        if (leave.isEmpty())
            return;
        QVERIFY(!list->tableView()->isEditing());
        QCOMPARE(markedRow(list), std::nullopt);
        QVERIFY(!list->lastPath());
        QVERIFY(!shownSheet());
        // Drawn again, the rows stay unmarked.
        list->tableView()->reloadData();
        QCOMPARE(markedRow(list), std::nullopt);
        QCOMPARE(list->editBtn()->title(), QStringLiteral("编辑"));
    }

    // The overlay of a delete keeps the rows out of reach while it runs.
    void deleteOverlayTakesTheTaps()
    {
        ListFixture f;
        MachineListViewController *list = launchWithTwo(f);
        QVERIFY(list);
        QTRY_VERIFY(!ScreenProbes::shown<TransitionOverlay>());
        // The request's 10 s at full length: the overlay stays up past the tap however slow the machine.
        QVERIFY(deleteUnanswered(f, list, true));
        QTRY_VERIFY(!shownSheet());
        tapOnScreen(f, cellOf(list, 1));
        QVERIFY(ProgressHud::hudForView(f.window.get()));
        QCOMPARE(markedRow(list), std::optional<int>(0));
        QVERIFY(!shownSheet());
    }

    void deleteTheLastPurifier()
    {
        ListFixture f;
        f.seed({a});
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        QTRY_COMPARE(list->machines()->size(), 1);
        QVERIFY(list->notMachineLabel()->isHidden());
        press(list->editBtn());
        press(cellOf(list, 0));
        QTRY_VERIFY(shownSheet());
        press(shownSheet()->buttons().at(2));
        QTRY_VERIFY(list->machines()->isEmpty());
        QVERIFY(!list->notMachineLabel()->isHidden());
        QCOMPARE(list->tableView()->numberOfRowsInSection(0), 0);
        QCOMPARE(AppTools::getMachineToLocal()->size(), 0);
        QVERIFY(!f.sim.cloud()->isBound(a, f.app->appId()));
        QCOMPARE(list->editBtn()->title(), QStringLiteral("编辑"));
    }
};

QTEST_MAIN(TestListEditing)
#include "tst_list_editing.moc"
