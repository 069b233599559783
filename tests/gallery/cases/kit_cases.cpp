// The kit's own pictures: the alert card and the simple alert, the system alert and action sheet, a
// navigation stack with a dressed bar and a toast, the progress overlay and a table.
#include "GalleryCase.h"

#include "core/ui/CustomAlertView.h"
#include "core/ui/FDAlertView.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/Application.h"
#include "platform/BarButtonItem.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/ProgressHud.h"
#include "platform/TableView.h"
#include "platform/TextField.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

namespace {

// A plain screen with a title and a line of text, to have something under the overlays.
ViewController *sampleScreen(const QString &title, const QString &text)
{
    auto *screen = new ViewController();
    screen->setTitle(title);
    // Keeps the view below the navigation bar, so that the label's top of 40 is measured from
    // under the bar and the text is not covered.
    screen->setExtendsUnderBars(false);
    auto *label = new Label(QRectF(20, 40, 280, 60), screen->view());
    label->setText(text);
    // As in UIKit, zero lifts the limit on lines; together with word wrap it lets long text run on
    // within the 280-wide label.
    label->setNumberOfLines(0);
    label->setLineBreakMode(Label::LineBreak::WordWrap);
    label->setTextColor(QColor(0x33, 0x33, 0x33));
    label->setFont(Font::systemFont(16));
    return screen;
}

// The size is passed in by the caller, not taken from the pictures, so both states are drawn in
// the same frame. The origin is zero because the button is meant to be placed by the bar that
// receives it.
Button *imageButton(const QString &normal, const QString &pressed, const QSizeF &size)
{
    auto *button = new Button(QRectF(QPointF(0, 0), size));
    button->setBackgroundImage(Bundle::imageNamed(normal));
    button->setBackgroundImage(Bundle::imageNamed(pressed), Button::Highlighted);
    return button;
}

// Two screens on a stack, the top one dressed the way the app dresses its bars.
NavigationController *dressedStack(Window *window)
{
    // The root has to be in the window before the second screen is pushed, and that push is not
    // animated, so the stack is already settled when the overlays are added.
    auto *nav = new NavigationController(sampleScreen(QStringLiteral("设备列表"), QStringLiteral("root")));
    window->setRootViewController(nav);
    ViewController *top
        = sampleScreen(QStringLiteral("客厅"), QStringLiteral("控制屏幕的内容在导航栏下面开始。"));
    nav->pushViewController(top, false);
    nav->navigationBar()->setBackgroundImage(
        Bundle::imageNamed(QStringLiteral("menu_title_nav")).stretchable(1, 0));
    nav->navigationBar()->setTitleColor(QColor(114, 113, 113));
    const QSizeF back = Bundle::imageNamed(QStringLiteral("btn_back")).size();
    // Bar buttons belong to the navigation item of the top screen, while the background and title
    // colour above belong to the bar shared by the whole stack.
    top->navigationItem()->setLeftBarButtonItem(
        new BarButtonItem(imageButton(QStringLiteral("btn_back"), QStringLiteral("btn_back_press"), back)));
    // The menu button takes its size from the pressed back picture, so replacing that picture also
    // resizes the menu button.
    const QSizeF menu = Bundle::imageNamed(QStringLiteral("btn_back_press")).size();
    top->navigationItem()->setRightBarButtonItem(new BarButtonItem(
        imageButton(QStringLiteral("btn_menu_news"), QStringLiteral("btn_menu_news_press"), menu)));
    return nav;
}

// The toast is attached to the top screen's view. Nothing here schedules its hiding, so it stays
// up for the picture.
void toastOverDressedStack(Window *window, const QString &text)
{
    NavigationController *nav = dressedStack(window);
    auto *hud = new ProgressHud(nav->topViewController()->view());
    hud->setMode(ProgressHud::Mode::Text);
    hud->setLabelText(text);
    hud->show(false);
}

} // namespace

GALLERY_CASE("kit_navigation_dressed_bar_toast")
{
    toastOverDressedStack(window, QStringLiteral("当前设备已离线"));
}

// The longest fixed toast, wrapped rather than cut short.
GALLERY_CASE("kit_toast_long_text")
{
    toastOverDressedStack(window, QStringLiteral("净化器处于离线状态，请稍后再试!"));
}

GALLERY_CASE("kit_navigation_default_back")
{
    auto *nav = new NavigationController(sampleScreen(QStringLiteral("Devices"), QStringLiteral("root")));
    window->setRootViewController(nav);
    nav->pushViewController(
        sampleScreen(QStringLiteral("Timer"), QStringLiteral("The system back button.")), false);
}

namespace {
// The light status strip for as long as its window lives; the next picture has the style it had.
class LightStatusStrip : public QObject
{
public:
    // The earlier style is read in the initializer list, before the body changes it; reading it
    // later would save the light style itself. As a child of the window, the object needs no other
    // owner.
    explicit LightStatusStrip(QObject *window)
        : QObject(window)
        , m_before(Application::sharedApplication()->statusBarStyle())
    {
        Application::sharedApplication()->setStatusBarStyle(Application::StatusBarStyle::LightContent);
    }
    // Runs when the window deletes its children, which is what ties the style to the life of one
    // picture.
    ~LightStatusStrip() override { Application::sharedApplication()->setStatusBarStyle(m_before); }

private:
    Application::StatusBarStyle m_before;
};
} // namespace

GALLERY_CASE("kit_status_strip_light_on_dark_bar")
{
    new LightStatusStrip(window);
    NavigationController *nav = dressedStack(window);
    // A black strip laid inside the navigation bar, as wide as the window and just as high as the
    // status bar, gives the light status text a dark ground.
    auto *behind
        = new View(QRectF(0, 0, window->width(), NavigationBar::kStatusBarHeight), nav->navigationBar());
    behind->setBackgroundColor(Qt::black);
    behind->show();
    // Replaces the grey title colour that dressedStack has already set, so it must come after that
    // call.
    nav->navigationBar()->setTitleColor(Qt::white);
}

GALLERY_CASE("kit_navigation_bar_hidden")
{
    NavigationController *nav = dressedStack(window);
    // The second argument asks for an animated change, as in UIKit, whereas the pushes in these
    // cases pass false.
    nav->setNavigationBarHidden(true, true);
}

GALLERY_CASE("kit_progress_overlay")
{
    NavigationController *nav = dressedStack(window);
    // No mode is set, so this is the overlay's default form with a label under it, unlike the
    // toasts, which choose the text mode.
    auto *hud = new ProgressHud(nav->topViewController()->view());
    hud->setLabelText(QStringLiteral("正在连接，请稍等..."));
    hud->show(false);
}

GALLERY_CASE("kit_alert_card")
{
    dressedStack(window);
    // The empty image leaves the card without an icon, and the null delegate means that no one is
    // told about a pressed button.
    auto *alert = new FDAlertView(QStringLiteral("发现新版本"), Image(),
        QStringLiteral("新版本修复了若干问题，并改进了设备列表的显示，建议立即更新。"), nullptr,
        {QStringLiteral("取消"), QStringLiteral("更新")});
    alert->show();
}

// Same card and same number of buttons as kit_alert_card, but with a message of a single short
// sentence.
GALLERY_CASE("kit_alert_card_notice")
{
    dressedStack(window);
    auto *alert = new FDAlertView(QStringLiteral("upTitle"), Image(),
        QStringLiteral("当前已是最新版本 1.0.0"), nullptr, {QStringLiteral("关闭"), QStringLiteral("更新")});
    alert->show();
}

GALLERY_CASE("kit_custom_alert")
{
    NavigationController *nav = dressedStack(window);
    // This alert is given the view it belongs to, the top screen's, where the other alerts are
    // shown without naming one.
    auto *alert
        = new CustomAlertView(QStringLiteral("提示"), QStringLiteral("网络连接失败，请检查网络设置后重试"),
            QStringLiteral("取消"), QStringLiteral("重试"), nullptr, nav->topViewController()->view());
    alert->alertShow();
}

GALLERY_CASE("kit_system_alert_text_input")
{
    dressedStack(window);
    auto *alert = new AlertView(
        QStringLiteral("重命名"), QString(), nullptr, QStringLiteral("取消"), {QStringLiteral("确定")});
    // The style must be chosen before the field is asked for: as in UIKit, a default alert has no
    // text field at index 0.
    alert->setAlertViewStyle(AlertView::Style::PlainTextInput);
    alert->show();
    alert->textFieldAtIndex(0)->setText(QStringLiteral("客厅"));
}

GALLERY_CASE("kit_system_alert_stacked")
{
    dressedStack(window);
    // Cancel and two more make three buttons. As in UIKit, three are stacked, while the two of the
    // rename alert fit side by side.
    auto *alert = new AlertView(QStringLiteral("提示"), QStringLiteral("请选择一项操作"), nullptr,
        QStringLiteral("取消"), {QStringLiteral("重命名"), QStringLiteral("修改图标")});
    alert->show();
}

GALLERY_CASE("kit_action_sheet")
{
    NavigationController *nav = dressedStack(window);
    // Title and destructive button are empty, so the sheet has just the three choices and the
    // cancel button; even the delete entry is an ordinary choice.
    auto *sheet = new ActionSheet(QString(), nullptr, QStringLiteral("返回"), QString(),
        {QStringLiteral("重命名"), QStringLiteral("修改图标"), QStringLiteral("删除")});
    sheet->showInView(nav->topViewController()->view());
}

namespace {
// Being a QObject as well as a data source lets the table own it as a child.
class SampleRows : public QObject, public TableViewDataSource
{
public:
    int numberOfSectionsInTableView(TableView *) override { return 2; }
    int numberOfRowsInSection(TableView *, int section) override { return section == 0 ? 2 : 3; }
    QString titleForHeaderInSection(TableView *, int section) override
    {
        return section == 0 ? QStringLiteral("本地设备") : QStringLiteral("云端设备");
    }
    TableViewCell *cellForRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        // A new cell is made on each call instead of reusing an old one, so no state from another
        // row can remain in it.
        auto *cell = new TableViewCell(TableViewCell::Style::Subtitle);
        // Rows count from 0 but the texts from 1: section 1 shows "卧室 1" to "卧室 3", while both
        // rows of section 0 share one name.
        cell->textLabel()->setText(
            path.section == 0 ? QStringLiteral("客厅") : QStringLiteral("卧室 %1").arg(path.row + 1));
        // The row is padded to four digits, so row 2 reads "ACCF230002". The section plays no
        // part, so the same ids appear in both sections.
        cell->detailTextLabel()->setText(QStringLiteral("ACCF23%1").arg(path.row, 4, 10, QLatin1Char('0')));
        cell->imageView()->setImage(
            Bundle::imageNamed(QStringLiteral("device_list_purifier_icon_%1").arg(path.row + 1)));
        // The first row of each section has the tick and the rest have the arrow, so both
        // accessories show up in each section.
        cell->setAccessoryType(path.row == 0 ? TableViewCell::Accessory::Checkmark
                                             : TableViewCell::Accessory::DisclosureIndicator);
        return cell;
    }
};
} // namespace

GALLERY_CASE("kit_table")
{
    auto *nav = new NavigationController(sampleScreen(QStringLiteral("表格"), QString()));
    window->setRootViewController(nav);
    View *view = nav->topViewController()->view();
    auto *table = new TableView(QRectF(0, 0, view->width(), view->height()));
    auto *rows = new SampleRows;
    // Ties the rows to the table's life, so the data source is deleted with the table that asks it
    // for cells.
    rows->setParent(table);
    table->setDataSource(rows);
    view->addSubview(table);
    table->setRowHeight(64);
    // Comes last, when the data source and the row height of 64 are in place, so that the cells
    // are built from both.
    table->reloadData();
}
