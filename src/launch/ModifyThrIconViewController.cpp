/*
 * Lets the user pick one of the room icons for a purifier and writes the choice back into the
 * device list's records. m_checkIndex is the one piece of selection state: viewDidLoad() derives
 * it from the machine's icon, a tap replaces it, the cells draw their tick from it and saveClick()
 * turns it into an icon and a name. The machine has to be set before the view loads for its
 * present icon to be ticked, and the device list controller has to be alive when saving.
 */
#include "launch/ModifyThrIconViewController.h"

#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/app/MachineListEdit.h"
#include "core/model/Machine.h"
#include "launch/MachineListViewController.h"
#include "launch/ModifyThrIconCell.h"
#include "launch/RoomIcons.h"
#include "platform/BarButtonItem.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/MainScreen.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"

#include "ui_ModifyThrIconViewController.h"
REGISTER_INTERFACE_FILE("ModifyThrIconViewController", Ui::ModifyThrIconViewController)

namespace {
const QColor kSaveColor(102, 102, 102);
const QColor kSaveHighlightedColor(143, 195, 31);
constexpr qreal kRowHeight = 70;
// The status strip and the navigation bar.
constexpr qreal kBarBottom = 64;
} // namespace

ModifyThrIconViewController::ModifyThrIconViewController(const QString &nibName, QObject *parent)
    : ViewController(nibName, parent)
{ }

void ModifyThrIconViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_tableView = outlet<TableView>(view(), "tableView");
    m_tableView->setDataSource(this);
    m_tableView->setTableDelegate(this);
    // Needed before reloadData() below, since cellForRowAtIndexPath() ticks the row equal to it.
    // Without a machine the index is worked out from an absent icon.
    m_checkIndex = AppTools::getIndexForImageIcon(m_machine ? m_machine->icon() : std::nullopt);
    setTitle(L(QStringLiteral("ChangeIcon")));
    // The menu slot is filled by the Save button right after.
    AppDelegate::GetAppDelegate()->initBackButton(this, [this] { backClick(); }, {});
    saveRightButton();
    setIphoneCompatible();
    // Comes last, when the selection and the table's frame are both settled.
    m_tableView->reloadData();
}

void ModifyThrIconViewController::saveRightButton()
{
    auto *save = new Button(QRectF(0, 0, 44, 40));
    save->setTitle(L(QStringLiteral("save")));
    save->setTitleColor(kSaveColor, Button::Normal);
    save->setTitleColor(kSaveHighlightedColor, Button::Highlighted);
    connect(save, &Button::touchUpInside, this, &ModifyThrIconViewController::saveClick);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(save));
}

void ModifyThrIconViewController::backClick()
{
    if (NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

void ModifyThrIconViewController::saveClick()
{
    Log::write(QStringLiteral("保存icon"));
    // Icon and name come from the same index, so the two cannot disagree.
    updateMachineIcon(
        m_machine, AppTools::getImageIconForIndex(m_checkIndex), getMachineNameForIndex(m_checkIndex));
    backClick();
}

void ModifyThrIconViewController::setIphoneCompatible()
{
    // No extended layout edges: the choices start below the navigation bar and reach the bottom.
    const QRectF screen = MainScreen::bounds();
    // On a 320 by 568 screen this gives a table 504 high, starting at 64.
    m_tableView->setFrame(QRectF(0, kBarBottom, screen.width(), screen.height() - kBarBottom));
}

void ModifyThrIconViewController::updateMachineIcon(
    const MachinePtr &machine, const QString &icon, const std::optional<QString> &name)
{
    // The list is held by a QPointer, which turns null when that screen is destroyed; its records
    // are then out of reach.
    if (!m_machineListViewController) {
        Log::warn(QStringLiteral("保存icon: the device list has gone; nothing saved"));
        return;
    }
    const MachineListPtr machines = m_machineListViewController->machines();
    // The match is by id, not by object, so the list's own records change. Without a machine or an
    // id none does.
    if (machine && machine->machineUUID())
        MachineListEdit::changeIcon(*machines, *machine->machineUUID(), icon, name);
    AppTools::updateMachines(machines);
}

std::optional<QString> ModifyThrIconViewController::getMachineNameForIndex(int index)
{
    const std::optional<QString> key = RoomIcons::nameKey(index);
    // Row 2 gives the translation of "Bedroom", row 0 that of "Zephane" and row 5 nothing.
    return key ? std::optional<QString>(L(*key)) : std::nullopt;
}

int ModifyThrIconViewController::numberOfSectionsInTableView(TableView *)
{
    return 1;
}

QString ModifyThrIconViewController::titleForHeaderInSection(TableView *, int section)
{
    return section == 0 ? L(QStringLiteral("DefaultIcon")) : QString();
}

int ModifyThrIconViewController::numberOfRowsInSection(TableView *, int)
{
    return RoomIcons::kCount;
}

TableViewCell *ModifyThrIconViewController::cellForRowAtIndexPath(TableView *, const IndexPath &path)
{
    // A fresh cell is loaded for each request and none is reused, so no old tick or picture has to
    // be cleared.
    ModifyThrIconCell *cell = ModifyThrIconCell::fromInterfaceFile(this);
    // The table still gets a cell, though a blank one, when the interface file cannot be loaded.
    if (!cell)
        return new TableViewCell();
    if (path.section == 0 && path.row >= 0 && path.row < RoomIcons::kCount) {
        if (Label *label = cell->myTextLabel())
            label->setText(L(RoomIcons::labelKey(path.row).value_or(QString())));
        if (ImageView *picture = cell->myImageView())
            picture->setImage(Bundle::imageNamed(AppTools::getImageIconForIndex(path.row)));
        cell->setAccessoryType(
            path.row == m_checkIndex ? TableViewCell::Accessory::Checkmark : TableViewCell::Accessory::None);
    }
    return cell;
}

qreal ModifyThrIconViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return kRowHeight;
}

void ModifyThrIconViewController::didSelectRowAtIndexPath(TableView *table, const IndexPath &path)
{
    m_checkIndex = path.row;
    // Redraws the rows so the tick leaves the old one and appears on the new one; nothing is saved
    // until saveClick().
    table->reloadData();
}
