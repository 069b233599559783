// The device list's edit mode: marking a purifier, the edit menu, renaming, the icon editor and
// deleting. The menu and the rename alert act on the purifier chosen when they opened, found again
// by its whole id: a cloud merge or a relay report may re-sort the rows while they are up.
#include "launch/MachineListViewController.h"

#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/app/MachineDeletion.h"
#include "core/app/MachineListEdit.h"
#include "core/model/Machine.h"
#include "core/store/MachinesCapacity.h"
#include "launch/EditAlertView.h"
#include "launch/ModifyThrIconViewController.h"
#include "launch/MultiSelectTableViewCell.h"
#include "platform/ActionSheet.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/LongPressGestureRecognizer.h"
#include "platform/MainScreen.h"
#include "platform/NavigationController.h"
#include "platform/TextField.h"

namespace {

// How the edit button's tag says edit mode is being entered.
constexpr int kFromButton = 0;
constexpr int kFromLongPress = 1;
constexpr double kLongPressSeconds = 1.0;
// The edit menu's buttons; the cancel button comes last.
constexpr int kRenameIndex = 0;
// These positions follow the order of the titles in showEditMenuWindow: Rename 0, ChangeIcon 1,
// Delete 2. A new or moved title there needs its number changed here too.
constexpr int kChangeIconIndex = 1;
constexpr int kDeleteIndex = 2;
constexpr int kBackIndex = 3;
// The rename alert counts its cancel button first, unlike the edit menu.
constexpr int kRenameCancelIndex = 0;
constexpr int kRenameOkIndex = 1;

AppDelegate *app()
{
    return AppDelegate::GetAppDelegate();
}

// The system's own text-input alert came with version 7; unknown versions are taken as recent.
bool hasTextInputAlert()
{
    // Only the part before the first dot counts: "6.1" gives 6 and false, while text that does not
    // start with a number leaves ok false and gives true.
    bool ok = false;
    const int major = MainScreen::systemVersion().section(QLatin1Char('.'), 0, 0).toInt(&ok);
    return !ok || major >= 7;
}

// Climbs from the view to the cell around it, since the recogniser sits on the cell's content view
// and not on the cell. Null when no parent is a cell.
TableViewCell *cellHolding(QWidget *view)
{
    for (QWidget *w = view; w; w = w->parentWidget()) {
        if (auto *cell = qobject_cast<TableViewCell *>(w))
            return cell;
    }
    return nullptr;
}

} // namespace

void MachineListViewController::onEditAction(Button *sender)
{
    if (m_failureCanle)
        return;
    if (m_machines->isEmpty()) {
        app()->showProgressWithText(view(), L(QStringLiteral("NoMachineCanEdit")));
        return;
    }
    // Each call flips the table's present mode, so a second call leaves edit mode and takes the
    // mark off its row.
    const bool editing = !m_tableView->isEditing();
    m_tableView->setEditing(editing, true);
    if (!editing)
        unmarkRows();
    // Without a button the mode still changes, but no toast is shown and no title is set.
    if (!sender)
        return;
    if (editing) {
        // The hint is for entry by the button; a long press goes on to the menu at once.
        if (sender->tag() == kFromButton)
            app()->showProgressWithText(view(), L(QStringLiteral("machine_list_edit_toast")));
        sender->setTitle(L(QStringLiteral("Back")));
    } else {
        sender->setTitle(L(QStringLiteral("Edit")));
    }
}

void MachineListViewController::onDeleteMachineClick(Button *sender)
{
    // The tag keeps its value after a long press, so it is set back here; otherwise the next entry
    // by this button would skip the hint.
    m_editBtn->setTag(kFromButton);
    onEditAction(sender);
}

void MachineListViewController::tableViewLongPressed(LongPressGestureRecognizer *recognizer)
{
    // Only the start of the press counts: acting on a later state of the same press would flip the
    // edit mode again.
    if (!recognizer || recognizer->state() != GestureRecognizer::State::Began)
        return;
    const TableViewCell *cell = cellHolding(recognizer->view());
    const std::optional<IndexPath> path = cell ? m_tableView->indexPathForCell(cell) : std::nullopt;
    if (!path)
        return;
    m_editBtn->setTag(kFromLongPress);
    onEditAction(m_editBtn);
    // onEditAction may have done nothing, or have left edit mode because the table was already in
    // it. The menu opens only when this press has entered edit mode.
    if (!m_tableView->isEditing())
        return;
    m_isPress = false;
    showEditMenuWindow(path->row);
    checkIndexPath(m_tableView, *path);
}

// Moves the single mark to the given row. With row 2 marked and row 5 given, 5 is checked, 2 is
// unchecked and m_lastPath becomes 5. A row that has no cell now gets its mark from
// prepareEditableCell when it is next prepared.
void MachineListViewController::checkIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // No mark counts as row -1, so that row 0 is still taken as a new row.
    const int lastRow = m_lastPath ? m_lastPath->row : -1;
    if (indexPath.row == lastRow)
        return;
    if (auto *cell = qobject_cast<MultiSelectTableViewCell *>(tableView->cellForRowAtIndexPath(indexPath)))
        cell->setChecked(true);
    if (m_lastPath) {
        if (auto *last
            = qobject_cast<MultiSelectTableViewCell *>(tableView->cellForRowAtIndexPath(*m_lastPath)))
            last->setChecked(false);
    }
    m_lastPath = indexPath;
}

void MachineListViewController::showEditMenuWindow(int row)
{
    const MachinePtr machine = m_machines->value(row);
    // The id is kept, not the row, for chosenMachine to search by. A row without a purifier or an
    // id leaves it empty, and the menu's actions then find nothing.
    m_editMachineId = machine ? machine->machineUUID() : std::nullopt;
    auto *sheet = new ActionSheet(QString(), this, L(QStringLiteral("Back")), QString(),
        {L(QStringLiteral("Rename")), L(QStringLiteral("ChangeIcon")), L(QStringLiteral("Delete"))});
    sheet->setTag(row);
    sheet->showInView(view());
}

// Searches the list afresh at each call, so the result is the row as it stands now. A non-null
// result also means that m_editMachineId is set, which callers rely on when they dereference it.
MachinePtr MachineListViewController::chosenMachine(const char *action) const
{
    const MachinePtr machine
        = m_editMachineId ? MachineListEdit::find(*m_machines, *m_editMachineId) : nullptr;
    if (!machine)
        Log::warn(QStringLiteral("%1: the purifier chosen for editing is no longer listed")
                      .arg(QLatin1String(action)));
    return machine;
}

void MachineListViewController::actionSheetClickedButtonAtIndex(ActionSheet *sheet, int buttonIndex)
{
    const int row = sheet->tag();
    // The row the menu opened on serves only as a range check here; which purifier is meant comes
    // from chosenMachine.
    if (m_machines->isEmpty() || row < 0 || row >= m_machines->size()) {
        Log::warn(QStringLiteral("出现错误!"));
        return;
    }
    switch (buttonIndex) {
    case kRenameIndex: {
        Log::write(QStringLiteral("修改名称"));
        const MachinePtr machine = chosenMachine("rename");
        if (!machine)
            return;
        if (hasTextInputAlert()) {
            showRenameAlert(row, machine);
            return;
        }
        // The alert's callback can run after this controller is gone, so it holds a guarded
        // pointer that turns null. The id is copied because the next menu overwrites
        // m_editMachineId.
        QPointer<MachineListViewController> self(this);
        const QString id = *m_editMachineId;
        auto *alert = new EditAlertView(L(QStringLiteral("Rename")),
            AppTools::getLocalizedStringForIconName(machine->name().value_or(QString())), QString(),
            [self, id](const QString &text) {
                if (!self)
                    return;
                // Looked up again when the text arrives, since the list may have changed while the
                // alert was up.
                if (const MachinePtr still = MachineListEdit::find(*self->m_machines, id)) {
                    self->updateMachineName(still, text);
                    self->resetDeleteButton();
                } else {
                    Log::warn(QStringLiteral("rename: the purifier chosen for editing is no longer listed"));
                }
            });
        alert->show();
        return;
    }
    case kChangeIconIndex: {
        Log::write(QStringLiteral("修改图标"));
        const MachinePtr machine = chosenMachine("change icon");
        if (!machine)
            return;
        m_isFixIcon = true;
        auto *editor = new ModifyThrIconViewController();
        editor->setMachine(machine);
        editor->setMachineListViewController(this);
        navigationController()->pushViewController(editor, true);
        return;
    }
    case kDeleteIndex: {
        Log::write(QStringLiteral("删除"));
        // The lookup confirms that the purifier is still listed before the deletion starts; the
        // deletion itself works from the id.
        if (chosenMachine("delete"))
            deleteChosenMachine(*m_editMachineId);
        return;
    }
    case kBackIndex:
        Log::write(QStringLiteral("取消"));
        resetDeleteButton();
        return;
    default:
        return;
    }
}

void MachineListViewController::showRenameAlert(int row, const MachinePtr &machine)
{
    auto *alert = new AlertView(
        L(QStringLiteral("Rename")), QString(), this, L(QStringLiteral("Cancel")), {L(QStringLiteral("OK"))});
    alert->setAlertViewStyle(AlertView::Style::PlainTextInput);
    // The list holds names of this length (MachinesCapacity); the field takes no more.
    alert->textFieldAtIndex(0)->setMaxLength(MachinesCapacity::kMaxNameLength);
    alert->textFieldAtIndex(0)->setText(
        AppTools::getLocalizedStringForIconName(machine->name().value_or(QString())));
    // Tells handleRenameAlert that the next answer belongs to this alert, so it must be set before
    // the alert is shown.
    m_isShowEditAlert = true;
    alert->setTag(row);
    willPresentAlertView(alert);
    alert->show();
}

// Returns true when the click belonged to the rename alert, even if nothing was renamed, and false
// when no rename alert is awaiting an answer. The flag is cleared first, so one alert is answered
// once.
bool MachineListViewController::handleRenameAlert(AlertView *alertView, int buttonIndex)
{
    if (!m_isShowEditAlert)
        return false;
    m_isShowEditAlert = false;
    if (buttonIndex == kRenameCancelIndex) {
        resetDeleteButton();
    } else if (buttonIndex == kRenameOkIndex) {
        const int row = alertView->tag();
        const MachinePtr machine = chosenMachine("rename");
        // The name changes only if the old row number is still in range and the purifier is still
        // found by its id; the row that gets the name is the one found by id.
        if (row >= 0 && row < m_machines->size() && machine) {
            const TextField *field = alertView->textFieldAtIndex(0);
            updateMachineName(machine, field ? field->text() : QString());
            resetDeleteButton();
        }
    }
    return true;
}

// Renames by id rather than through the pointer, so that rows listing the same purifier twice keep
// one name, then passes the changed list to AppTools and calls loadMachineAfter.
void MachineListViewController::updateMachineName(const MachinePtr &machine, const QString &str)
{
    if (!machine || !machine->machineUUID())
        return;
    // Local only: the cloud keeps its own name, and a later merge keeps the stored one.
    MachineListEdit::rename(*m_machines, *machine->machineUUID(), str, MachineListEdit::Matches::All);
    AppTools::updateMachines(m_machines);
    loadMachineAfter();
}

// Only starts the deletion; the row stays listed until MachineDeletion runs the callback. The
// callback searches by id, so rows may move in the meantime, and does nothing if the controller is
// gone.
void MachineListViewController::deleteChosenMachine(const QString &machineId)
{
    QPointer<MachineListViewController> self(this);
    MachineDeletion::start(view(), app()->appId(), machineId, this, [self, machineId] {
        if (!self)
            return;
        MachineListEdit::remove(*self->m_machines, machineId, MachineListEdit::Matches::All);
        // m_flags has one entry for each row, so it is made anew after the removal and before the
        // table reloads: three rows less one leaves two flags.
        self->initFlags();
        AppTools::updateMachines(self->m_machines);
        self->m_tableView->reloadData();
        self->resetDeleteButton();
        if (self->m_machines->isEmpty())
            self->m_notMachineLabel->show();
    });
}

void MachineListViewController::unmarkRows()
{
    // Only the row of lastPath is ever marked: marking another unmarks it, and every cell the table
    // asks for is marked by lastPath alone.
    if (!m_lastPath)
        return;
    if (auto *cell
        = qobject_cast<MultiSelectTableViewCell *>(m_tableView->cellForRowAtIndexPath(*m_lastPath)))
        cell->setChecked(false);
    // Without this, checkIndexPath would take the same row as still marked and return early the
    // next time it is chosen.
    m_lastPath.reset();
}

void MachineListViewController::initFlags()
{
    m_flags = QList<bool>(m_machines->size(), false);
}

// No editing style, so the table adds no delete or insert control of its own; the cells show the
// mark themselves.
TableViewCell::EditingStyle MachineListViewController::editingStyleForRowAtIndexPath(
    TableView *, const IndexPath &)
{
    return TableViewCell::EditingStyle::None;
}

bool MachineListViewController::canEditRowAtIndexPath(TableView *, const IndexPath &)
{
    return true;
}

void MachineListViewController::prepareEditableCell(TableViewCell *cell, const IndexPath &indexPath)
{
    // Set both ways, because a reused cell may still carry the mark of the row it showed before.
    if (auto *row = qobject_cast<MultiSelectTableViewCell *>(cell))
        row->setChecked(m_lastPath && *m_lastPath == indexPath);
    // A reused cell keeps the recogniser it was given.
    View *content = cell->contentView();
    if (content->findChild<LongPressGestureRecognizer *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // As a child of the content view it is found by the search above when the cell is reused, so
    // one press is not reported twice.
    auto *press = new LongPressGestureRecognizer(content);
    press->setMinimumPressDuration(kLongPressSeconds);
    connect(press, &GestureRecognizer::recognized, this, [this](GestureRecognizer *recognizer) {
        tableViewLongPressed(qobject_cast<LongPressGestureRecognizer *>(recognizer));
    });
}
