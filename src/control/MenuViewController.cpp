/*
 * Builds the menu's column of buttons once, when the view loads, and carries out what each row
 * asks for. A row is tied to its work by a member-function pointer, which the button calls on
 * release. Rename, delete and the version checks open an alert first; its tag and button index
 * come back through one of two delegate methods and meet in `clicked`. The jumps end in
 * `pushAndLeave` or in a return home. The actions take their purifier from the app delegate at the
 * moment they run, not from `m_machine`.
 */
#include "control/MenuViewController.h"

#include "control/FilterInfoViewController.h"
#include "control/TimerViewController.h"
#include "control/VersionAlertText.h"
#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/app/MachineDeletion.h"
#include "core/app/MachineListEdit.h"
#include "core/model/Machine.h"
#include "core/model/MachineVersionBean.h"
#include "core/ui/FDAlertView.h"
#include "core/ui/ScreenMoves.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/MainScreen.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/Settings.h"
#include "platform/Storyboard.h"
#include "platform/TextField.h"
#include "platform/UrlOpener.h"

REGISTER_SCENE("MainStoryboard", "MenuViewController", MenuViewController)

namespace {

const QColor kTitleColor(114, 113, 113);
const QColor kHighlightedColor(143, 195, 31);
constexpr qreal kBadgeSize = 10;
constexpr qreal kVersionBadgeX = 188;
constexpr qreal kMachineVersionBadgeX = 205;
// Index of the cancel or close button in the alerts opened here; `clicked` treats other indexes as
// consent.
constexpr int kCloseIndex = 0;

AppDelegate *app()
{
    return AppDelegate::GetAppDelegate();
}

using Action = void (MenuViewController::*)();

// A row added to the enum needs a case here and in `titleKey`; without one it would act as Back.
Action actionFor(MenuRows::Row row)
{
    switch (row) {
    case MenuRows::Row::AddPurifier:
        return &MenuViewController::jumpAddPurifier;
    case MenuRows::Row::Version:
        return &MenuViewController::checkVersion;
    case MenuRows::Row::Back:
        return &MenuViewController::cancel;
    case MenuRows::Row::Rename:
        return &MenuViewController::rename;
    case MenuRows::Row::DeleteMachine:
        return &MenuViewController::deleteMachine;
    case MenuRows::Row::StranierInfo:
        return &MenuViewController::jumpStranierInfo;
    case MenuRows::Row::Timer:
        return &MenuViewController::jumpTimer;
    case MenuRows::Row::ControlPurifier:
        return &MenuViewController::jumpControlPurifier;
    case MenuRows::Row::MachineVersion:
        return &MenuViewController::checkMachineVersion;
    }
    return &MenuViewController::cancel;
}

// The badge a row carries, by the row itself: an app update on the app version row, a firmware
// update on the firmware row.
std::optional<qreal> badgeX(MenuRows::Row row)
{
    if (row == MenuRows::Row::Version && AppTools::checkAppVersion())
        return kVersionBadgeX;
    // The firmware record may be absent, which means no badge, and so does an update type that
    // reads as 0.
    const MachineVersionBeanPtr version = app()->machineVersion();
    if (row == MenuRows::Row::MachineVersion && version && version->upType().toInt() != 0)
        return kMachineVersionBadgeX;
    return std::nullopt;
}

} // namespace

MenuViewController::MenuViewController(QObject *parent)
    : ViewController(QString(), parent)
{ }

// `status` must be set before the view loads: the rows are built here once, and a later
// `setStatus` does not rebuild them.
void MenuViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    navigationItem()->setHidesBackButton(true, false);
    m_machine = app()->machineApp();
    view()->setBackgroundColor(Qt::white);
    setTitle(L(QStringLiteral("title_menu")));
    qreal y = MenuRows::kTop;
    for (const MenuRows::Row row : MenuRows::rowsFor(m_status, app()->isShowVersion())) {
        // Rows are stacked without gaps: the first starts at 64, the second at 100, the third at
        // 136.
        const QRectF frame(0, y, MenuRows::kWidth, MenuRows::kHeight);
        Button *button = addButton(L(MenuRows::titleKey(row)), frame, actionFor(row));
        ImageView *badge = nullptr;
        if (const std::optional<qreal> x = badgeX(row)) {
            badge = new ImageView(Bundle::imageNamed(QStringLiteral("news_version_icon")), view());
            badge->setFrame(QRectF(*x, y + 8, kBadgeSize, kBadgeSize));
        }
        auto *line = new ImageView(Bundle::imageNamed(QStringLiteral("menu_line")), view());
        // `QRectF::bottom()` is y plus height, so the first row's line sits at 99, on the row's
        // last point and not on the next row.
        line->setFrame(QRectF(0, frame.bottom() - 1, frame.width(), 1));
        m_rows.append({row, button, badge});
        y += MenuRows::kHeight;
    }
}

Button *MenuViewController::addButton(
    const QString &title, const QRectF &frame, void (MenuViewController::*sel)())
{
    auto *button = new Button(frame, view());
    button->setTitle(title);
    button->setTitleColor(kTitleColor, Button::Normal);
    button->setTitleColor(kHighlightedColor, Button::Highlighted);
    button->setFont(Font::systemFont(14));
    // The method pointer is captured by value, and `this` as context object ends the connection
    // when the menu is destroyed.
    connect(button, &Button::touchUpInside, this, [this, sel] { (this->*sel)(); });
    return button;
}

// A purifier returned from here has an id, which is why callers dereference `machineUUID()`
// without a check of their own. Null means that none is open or that the open one has no id.
MachinePtr MenuViewController::selectedMachine() const
{
    const MachinePtr opened = app()->machineApp();
    return opened && opened->machineUUID() ? opened : nullptr;
}

void MenuViewController::jumpVersionRemind()
{
    if (ViewController *prompt
        = Storyboard::instantiateFromAnyBoard(QStringLiteral("VersionRemindViewController")))
        pushAndLeave(prompt, {});
}

void MenuViewController::rename()
{
    const MachinePtr machine = selectedMachine();
    if (!machine)
        return;
    auto *alert = new AlertView(
        L(QStringLiteral("Rename")), QString(), this, L(QStringLiteral("Cancel")), {L(QStringLiteral("OK"))});
    // The style is set before the text field is asked for, because the next line uses field 0
    // without a null check.
    alert->setAlertViewStyle(AlertView::Style::PlainTextInput);
    alert->textFieldAtIndex(0)->setText(machine->name().value_or(QString()));
    alert->setTag(kRenameTag);
    willPresentAlertView(alert);
    alert->show();
}

void MenuViewController::deleteMachine()
{
    if (!selectedMachine())
        return;
    auto *alert = new AlertView(L(QStringLiteral("prompt")), L(QStringLiteral("prompt_delete_machine")), this,
        L(QStringLiteral("Cancel")), {L(QStringLiteral("Delete"))});
    alert->setTag(kDeleteTag);
    willPresentAlertView(alert);
    alert->show();
}

// An alert without a text field, such as the delete prompt, passes an empty text on; only the
// rename branch of `clicked` reads it.
void MenuViewController::alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex)
{
    const TextField *field = alertView->textFieldAtIndex(0);
    clicked(alertView->tag(), buttonIndex, field ? field->text() : QString());
}

void MenuViewController::alertView(FDAlertView *alertView, int clickedButtonAtIndex)
{
    clicked(alertView->tag(), clickedButtonAtIndex, QString());
}

// Common end of both kinds of alert. The version tags are handled before the purifier is looked
// up, so they work with none selected, while rename and delete stop without one.
void MenuViewController::clicked(int tag, int buttonIndex, const QString &text)
{
    if (buttonIndex == kCloseIndex)
        return;
    if (tag == kAppVersionTag) {
        // `m_isUpdata` was set by `checkVersion` when it opened this alert; without an update the
        // confirm button just closes it.
        if (m_isUpdata)
            UrlOpener::openURL(Settings::string(QStringLiteral("store/url")));
        return;
    }
    if (tag == kMachineVersionTag) {
        jumpVersionRemind();
        return;
    }
    const MachinePtr machine = selectedMachine();
    if (!machine)
        return;
    const QString id = *machine->machineUUID();
    const MachineListPtr machines = app()->machines();
    if (tag == kRenameTag) {
        // Local only: no cloud request.
        if (machines) {
            // The shared list is edited in place and then handed to `updateMachines`; the menu
            // goes home even when there is no list.
            MachineListEdit::rename(*machines, id, text, MachineListEdit::Matches::First);
            AppTools::updateMachines(machines);
        }
        machineListController();
    } else if (tag == kDeleteTag) {
        // The menu may be gone by the time the deletion reports back. The callback therefore
        // copies the id, fetches the list afresh from the app delegate and updates it regardless
        // of the menu; only the return home needs the guarded pointer.
        QPointer<MenuViewController> self(this);
        MachineDeletion::start(view(), app()->appId(), id, this, [self, id] {
            if (const MachineListPtr list = app()->machines()) {
                MachineListEdit::remove(*list, id, MachineListEdit::Matches::First);
                AppTools::updateMachines(list);
            }
            if (self)
                self->machineListController();
        });
    }
}

// Removes the screen directly below the top one, whatever it is, so it must run after the new
// screen has been pushed. Called earlier, it would drop the menu's opener instead.
void MenuViewController::removeMenview()
{
    NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    QList<ViewController *> stack = navigation->viewControllers();
    if (stack.size() < 2)
        return;
    stack.removeAt(stack.size() - 2);
    navigation->setViewControllers(stack, false);
}

// Takes over `screen`: it is pushed, or deleted when there is no navigation controller. Screens
// whose class is named in `replacing` leave the stack first, so a second copy never piles up. For
// the timer, [list, timer, menu] becomes [list, menu], then [list, menu, timer], and finally
// [list, timer].
void MenuViewController::pushAndLeave(ViewController *screen, const QList<QByteArray> &replacing)
{
    NavigationController *navigation = navigationController();
    if (!navigation) {
        delete screen;
        return;
    }
    if (!replacing.isEmpty()) {
        QList<ViewController *> stack = navigation->viewControllers();
        const qsizetype before = stack.size();
        stack.removeIf([&replacing](const ViewController *s) {
            // Compares the exact class name, so the small-screen filter variant matches too: it is
            // the same class with another interface file.
            return replacing.contains(QByteArray(s->metaObject()->className()));
        });
        if (stack.size() != before)
            navigation->setViewControllers(stack, false);
    }
    navigation->pushViewController(screen, true);
    removeMenview();
}

void MenuViewController::jumpStranierInfo()
{
    // The filter screen reads its purifier and lives from the app delegate: hand it the purifier of
    // this menu, and no lives read for another one.
    const MachinePtr machine = selectedMachine();
    // Unlike the timer jump, this one goes on without a purifier, using an empty id. If the app
    // delegate holds the same id already, the lives it has read are kept.
    const QString id = machine ? *machine->machineUUID() : QString();
    if (app()->machineId() != id) {
        app()->setMachineId(id);
        app()->setCurCTO(QString());
        app()->setCurHEPA(QString());
        app()->setCurPRE(QString());
    }
    auto *filter = MainScreen::usesSmallScreenVariant()
        ? new FilterInfoViewController(QStringLiteral("FilterInfoViewController_iPhone4"))
        : new FilterInfoViewController();
    pushAndLeave(filter, {QByteArrayLiteral("FilterInfoViewController")});
}

void MenuViewController::jumpTimer()
{
    // The timer screen is given a purifier and its id, so without one the user gets a message and
    // stays in the menu.
    const MachinePtr machine = selectedMachine();
    if (!machine) {
        app()->showProgressWithText(view(), QStringLiteral("未选择净化器，无法设置定时"));
        return;
    }
    auto *timer = new TimerViewController();
    timer->setMachine(machine);
    timer->setMachineId(*machine->machineUUID());
    timer->setIsOpenTimer(true);
    pushAndLeave(timer, {QByteArrayLiteral("TimerViewController")});
}

void MenuViewController::machineListController()
{
    ScreenMoves::goHomeWithoutFade(this);
}

void MenuViewController::jumpControlPurifier()
{
    // The return home is the same as after a rename; with no purifier selected the press does
    // nothing.
    if (selectedMachine())
        machineListController();
}

void MenuViewController::jumpAddPurifier()
{
    ViewController *radar = Storyboard::instantiateFromAnyBoard(QStringLiteral("SRadarViewController"));
    if (!radar) {
        Log::warn(QStringLiteral("no discovery screen to open"));
        return;
    }
    pushAndLeave(radar, {});
}

void MenuViewController::checkMachineVersion()
{
    const VersionAlertText::Alert text = VersionAlertText::machineVersion(app()->machineVersion());
    auto *alert = new FDAlertView(
        text.title, Image(), text.message, this, {QStringLiteral("关闭"), QStringLiteral("更新")});
    alert->show();
    alert->setTag(kMachineVersionTag);
}

void MenuViewController::checkVersion()
{
    const QString newest = app()->appStoreVersion();
    // A null store version is passed on as "not known", which keeps it apart from a version text
    // that is merely empty.
    const VersionAlertText::Alert text = VersionAlertText::appVersion(
        app()->appLocalVersion(), newest.isNull() ? std::nullopt : std::optional<QString>(newest));
    // The comparison may give no verdict, and then the flag keeps its earlier value.
    if (text.isUpdata)
        m_isUpdata = *text.isUpdata;
    auto *alert = new FDAlertView(
        text.title, Image(), text.message, this, {QStringLiteral("关闭"), QStringLiteral("更新")});
    alert->show();
    alert->setTag(kAppVersionTag);
}

void MenuViewController::cancel()
{
    if (NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

// Called by hand before `show()` for the rename and delete alerts. Only labels that are direct
// children of the alert are restyled; the titles inside its buttons lie deeper and are not matched
// here if nested.
void MenuViewController::willPresentAlertView(AlertView *alertView)
{
    for (Label *label : alertView->findChildren<Label *>(QString(), Qt::FindDirectChildrenOnly)) {
        label->setFont(Font::systemFont(5));
        label->setTextColor(Qt::red);
    }
}
