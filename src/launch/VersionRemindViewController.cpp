/*
 * Asks the user to confirm a firmware upgrade, starts it and answers the purifier's later request
 * to proceed. sureVersionUp() takes the machine and version record from the app delegate, notes
 * the machine's id in m_uuId, sends the command and moves to the device list. onResult() then
 * answers an upgrade request only while the app delegate's upgrade flag is set and the message
 * carries that same id. The labels and buttons are laid out in code, with the lower ones placed
 * upward from the screen's bottom edge.
 */
#include "launch/VersionRemindViewController.h"

#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/protocol/Codes.h"
#include "core/protocol/CommandService.h"
#include "core/ui/ScreenMoves.h"
#include "core/ui/UILabelStringFrame.h"
#include "launch/UpgradeCommand.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/MainScreen.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/Storyboard.h"
#include "platform/View.h"

#include <cmath>

REGISTER_SCENE("MainStoryboard", "VersionRemindViewController", VersionRemindViewController)

namespace {

const QColor kGrey(181, 181, 181);
const QString kHelvetica = QStringLiteral("Helvetica");
// Characters 16 to 31 of a message are compared with m_uuId. A message that ends earlier yields a
// shorter piece, which cannot equal a 16-character id.
constexpr qsizetype kIdStart = 16;
constexpr qsizetype kIdLength = 16;

AppDelegate *app()
{
    return AppDelegate::GetAppDelegate();
}

// A view's frame is held in whole points: rounded down, the measured text would wrap once more.
QSizeF wholePoints(const QSizeF &size)
{
    // A text measured as 200.2 by 40.5 gets a frame of 201 by 41.
    return QSizeF(std::ceil(size.width()), std::ceil(size.height()));
}

Button *addButton(QWidget *parent, const QString &title, const QRectF &frame)
{
    auto *button = new Button(frame, parent);
    button->setTitle(title);
    button->setTitleColor(Qt::black, Button::Normal);
    return button;
}

} // namespace

VersionRemindViewController::VersionRemindViewController(QObject *parent)
    : BaseViewController(QString(), parent)
{ }

void VersionRemindViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    initView();
}

Label *VersionRemindViewController::addLabel(const QString &text, qreal x, qreal y, qreal width)
{
    auto *label = new Label(view());
    setLableStyle(label, text);
    // The text is measured after styling, since font and wrapping decide the size. The height of
    // 9999 leaves room for as many lines as the width requires.
    label->setFrame(QRectF(QPointF(x, y), wholePoints(boundingRectWithSize(label, QSizeF(width, 9999)))));
    return label;
}

void VersionRemindViewController::initView()
{
    view()->setBackgroundColor(Qt::white);
    navigationItem()->setHidesBackButton(true, false);
    setTitle(QStringLiteral("固件程序升级"));
    // Uses the height recorded in the app delegate, or the screen's own while none is recorded.
    m_screenHeight = app()->screenHeight() > 0 ? app()->screenHeight() : int(MainScreen::bounds().height());
    // At a height of 568 the note starts at 458, its picture at 478 and the buttons at 528.
    const qreal h = m_screenHeight;
    const bool tall = MainScreen::isTallScreen();

    auto *first = new Label(view());
    first->setNumberOfLines(0);
    first->setLineBreakMode(Label::LineBreak::WordWrap);
    first->setFont(Font::named(kHelvetica, tall ? 19 : 17));
    first->setTextColor(Qt::black);
    first->setText(QStringLiteral("净化器固件升级可能需要几分钟,请耐心等待."));
    first->setFrame(QRectF(QPointF(30, 90), wholePoints(boundingRectWithSize(first, QSizeF(285, 9999)))));

    m_label1 = addLabel(
        QStringLiteral("升级时注意以下事项： "
                       "\n1.请不要关闭净化器电源；\n2.请保持净化器网络畅通；\n3.请不要操作净化器。"),
        50, 150, 270);
    // addLabel() has already applied the grey of setLableStyle(), so black has to be set
    // afterwards.
    m_label1->setTextColor(Qt::black);

    m_labelRemind = addLabel(QStringLiteral("如需升级,请选择[确认升级]"), 30, h - 185, 290);
    m_labelRemind->hide();

    m_labelEg = addLabel(
        QStringLiteral("注:  若升级失败,请点击查阅设备列表\n      中显示的提示图标"), 30, h - 110, 290);
    m_labelEg->setTextColor(Qt::black);

    auto *failure = new ImageView(Bundle::imageNamed(QStringLiteral("update_failure")), view());
    failure->setFrame(QRectF(MainScreen::usesSmallScreenVariant() ? 180 : 200, h - 90, 20, 20));

    auto *line = new View(QRectF(0, h - 40, 320, 1), view());
    line->setBackgroundColor(kGrey);

    m_labelNo = addButton(view(), QStringLiteral("返回"), QRectF(0, h - 40, 120, 40));
    connect(m_labelNo, &Button::touchUpInside, this, &VersionRemindViewController::back);
    m_labelSure = addButton(view(), QStringLiteral("确认升级"), QRectF(200, h - 40, 120, 40));
    connect(m_labelSure, &Button::touchUpInside, this, &VersionRemindViewController::sureVersionUp);

    // No purifier is chosen until the user confirms, and without an id onResult() answers no one.
    m_uuId.reset();
}

void VersionRemindViewController::sureVersionUp()
{
    // Read at the tap, not when the screen loads, so the machine current at that moment is
    // upgraded.
    m_machine = app()->machineApp();
    if (!m_machine) {
        app()->showProgressWithText(view(), QStringLiteral("请退出程序再试一次"));
        return;
    }
    const QString command = UpgradeCommand::forVersion(app()->machineVersion());
    // The flag and the id are both in place before the command goes out: sendPacket() addresses
    // the packet by m_uuId, and onResult() needs both to accept the purifier's request.
    app()->setIsUpMachineVersion(true);
    m_uuId = m_machine->machineUUID();
    sendPacket(command);
    // Keeps the command that was sent in the app delegate, outside this screen.
    app()->setVersionCmd(command);
    machineListController();
}

void VersionRemindViewController::sendPacket(const QString &code)
{
    // Without an id there is no purifier to address, so nothing is sent.
    if (!m_uuId)
        return;
    app()->sendString(CommandService::test_buildCmdData(app()->appId(), *m_uuId, code));
}

void VersionRemindViewController::back()
{
    if (NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

void VersionRemindViewController::setLableStyle(Label *label, const QString &lableText)
{
    label->setNumberOfLines(0);
    label->setLineBreakMode(Label::LineBreak::WordWrap);
    label->setFont(Font::named(kHelvetica, MainScreen::isTallScreen() ? 17 : 15));
    label->setText(lableText);
    label->setTextColor(kGrey);
}

void VersionRemindViewController::onResult(int, const QVariantMap &value)
{
    const QString text = value.value(QStringLiteral("data")).toString();
    // Messages are ignored unless an upgrade is under way and the text is an upgrade request. The
    // id check comes after this, so only real requests for another purifier are logged.
    if (!app()->isUpMachineVersion() || !AppTools::isContainType(text, QString(TYPE_UPGRADE_REQUEST)))
        return;
    // Only the purifier this prompt started may be told to go ahead.
    if (!m_uuId || text.mid(kIdStart, kIdLength) != *m_uuId) {
        Log::write(QStringLiteral("A321 for another purifier; not answered"));
        return;
    }
    // The id has just matched, so the answer goes back to the purifier that asked.
    sendPacket(QString(CMD_UPGRADE_ANSWER));
}

void VersionRemindViewController::machineListController()
{
    // The prompt and the screens below it stay under the new list.
    ScreenMoves::goHomeWithoutFade(this);
}
