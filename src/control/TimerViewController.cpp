/*
 * Drives the screen on which a switch-off time is entered and the remaining time is shown. Loading
 * binds the controls and picks the mode from the app delegate's last known timer; appearing asks
 * for a fresh record, which comes back through onResult() and applyRecord() to the fields and the
 * mode. The start and close buttons switch the screen and the app delegate's copy first and send
 * the time last. m_isSetTimer holds the wanted mode, m_isSetPage the one setTimer() last put up,
 * and m_isPress that the user asked to edit a running timer.
 */
#include "control/TimerViewController.h"

#include "control/ScrollScreenLayout.h"
#include "control/TimerHourEntry.h"
#include "control/TimerNavigation.h"
#include "control/TimerPacketFilter.h"
#include "control/TimerRecord.h"
#include "control/TimerText.h"
#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/link/SocketManager.h"
#include "core/model/Machine.h"
#include "core/protocol/Codes.h"
#include "core/protocol/CommandData.h"
#include "core/protocol/CommandService.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/ScrollView.h"
#include "platform/Storyboard.h"
#include "platform/TapGestureRecognizer.h"

#include "ui_TimerViewController.h"

REGISTER_INTERFACE_FILE("TimerViewController", Ui::TimerViewController)
REGISTER_SCENE("MainStoryboard", "TimerViewController", TimerViewController)

namespace {
// TimerNavigation demands the same length for its own packets, so the two constants have to change
// together.
constexpr qsizetype kMachineIdLength = 16;
const QColor kNumberColor(0x1F, 0xA3, 0xD9);
} // namespace

TimerViewController::TimerViewController(const QString &nibName, QObject *parent)
    : BaseViewController(nibName, parent)
{ }

void TimerViewController::takeOutlets()
{
    View *root = view();
    m_scrollView = outlet<ScrollView>(root, "scrollView");
    m_bgImageView = outlet<ImageView>(root, "bgImageView");
    m_viewGroup = outlet<View>(root, "viewGroup");
    m_kBgView = outlet<View>(root, "kBgView");
    m_hourLabel = outlet<Label>(root, "hourLabel");
    m_hourNumberLabel = outlet<Label>(root, "hourNumberLabel");
    m_hourTextField = outlet<TextField>(root, "hourTextField");
    m_minTextField = outlet<TextField>(root, "minTextField");
    m_setHourTextField = outlet<TextField>(root, "setHourTextField");
    m_startBtn = outlet<Button>(root, "startBtn");
    m_closeBtn = outlet<Button>(root, "closeBtn");
    ScrollScreenLayout::adoptInterfaceFileChildren(m_scrollView);
    m_hourTextField->setDelegate(this);
    m_minTextField->setDelegate(this);
    m_setHourTextField->setDelegate(this);
}

void TimerViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Has to precede the setup below: the control pointers are null until then.
    takeOutlets();
    setTitle(L(QStringLiteral("title_timer")));
    m_isSetPage = m_isSetTimer;
    m_scrollView->setContentSize(QSizeF(kContentWidth, kContentHeight));
    AppDelegate *app = AppDelegate::GetAppDelegate();
    app->initBackButton(
        this, [this] { backClick(); }, [this] { menuClick(); });
    m_hourLabel->setText(L(QStringLiteral("hour")));
    setIphoneCompatible();

    m_hourTextField->setBackgroundColor(Qt::transparent);
    m_hourTextField->setTextAlignment(Qt::AlignCenter);
    m_minTextField->setBackgroundColor(Qt::transparent);
    m_minTextField->setTextAlignment(Qt::AlignLeft);
    m_minTextField->setEnabled(false);
    // The phone draws a field's text in its own colour whether the field takes input or not.
    for (TextField *field : {m_hourTextField, m_minTextField, m_setHourTextField})
        field->setTextColor(kNumberColor);

    auto *tap = new TapGestureRecognizer(m_kBgView);
    connect(tap, &TapGestureRecognizer::recognized, this, [this] { hourTextFieldPress(); });

    connect(m_setHourTextField, &TextField::editingChanged, this,
        [this] { textFieldDidChange(m_setHourTextField); });
    m_setHourTextField->setTextAlignment(Qt::AlignCenter);
    m_setHourTextField->setKeyboardType(TextField::Keyboard::NumberPad);

    m_startBtn->setBackgroundImage(Bundle::imageNamed(QStringLiteral("timer_start")), Button::Normal);
    m_startBtn->setBackgroundImage(
        Bundle::imageNamed(QStringLiteral("timer_start_press")), Button::Highlighted);
    m_closeBtn->setBackgroundImage(Bundle::imageNamed(QStringLiteral("timer_close")), Button::Normal);
    m_closeBtn->setBackgroundImage(
        Bundle::imageNamed(QStringLiteral("timer_close_press")), Button::Highlighted);
    connect(m_startBtn, &Button::touchUpInside, this, [this] { onStartBtnClick(); });
    connect(m_closeBtn, &Button::touchUpInside, this, [this] { onCloseBtnClick(); });

    m_isOpenTimer = app->isOpenTimer();
    m_isSetTimer = !m_isOpenTimer;
    // The time last seen shows at once, before the purifier's fresh record arrives.
    if (m_isOpenTimer)
        updateTime(TimerText::integerValue(app->hour()), TimerText::integerValue(app->min()));
    // Comes after the time is filled in, because it settles which views show and sets m_isSetPage,
    // which viewWillAppear() reads to decide about the keyboard.
    setTimer(m_isSetTimer);
}

void TimerViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Asked on each appearance, so coming back from the menu refreshes the time too.
    requestMachineInfo();
    // Loading already asked for the keyboard, but a view that is not yet in the window cannot take it.
    if (m_isSetPage)
        m_setHourTextField->becomeFirstResponder();
}

void TimerViewController::setIphoneCompatible()
{
    ScrollScreenLayout::setIphoneCompatible(this, m_bgImageView);
}

// Swaps the entry field and start button for the time display and close button, or back. It leaves
// m_isSetTimer alone, so its callers here set that first. Going to display also clears m_isPress,
// which lets later records change the mode again.
void TimerViewController::setTimer(bool edit)
{
    m_setHourTextField->setHidden(!edit);
    m_viewGroup->setHidden(edit);
    m_kBgView->setHidden(edit);
    m_startBtn->setHidden(!edit);
    m_closeBtn->setHidden(edit);
    if (edit)
        m_setHourTextField->becomeFirstResponder();
    else
        m_isPress = false;
    m_isSetPage = edit;
}

void TimerViewController::updateTime(qint64 hours, qint64 minutes)
{
    // Zero hours show as "0" but zero minutes as nothing: 2 and 30 give "2" and "30", while 2 and
    // 0 give "2" and an empty field.
    m_hourTextField->setText(hours < 1 ? QStringLiteral("0") : QString::number(hours));
    m_minTextField->setText(minutes < 1 ? QString() : QString::number(minutes));
    // The buttons follow m_isSetTimer, not the page showing. applyRecord() calls this before it
    // changes the mode, and the setTimer() that follows then puts the buttons right.
    m_startBtn->setHidden(!m_isSetTimer);
    m_closeBtn->setHidden(m_isSetTimer);
}

// Opens editing without cancelling the running timer: no packet goes out until start or close is
// pressed.
void TimerViewController::hourTextFieldPress()
{
    m_isSetTimer = true;
    // Without this the next record of the still running timer would switch the screen back to
    // display while the user is typing.
    m_isPress = true;
    setTimer(true);
    m_setHourTextField->becomeFirstResponder();
}

void TimerViewController::textFieldDidChange(TextField *field)
{
    Log::write(QStringLiteral("textfield=") + field->text());
    const TimerHourEntry entry(field->text());
    if (entry.full()) {
        // Writes back the cut text: "123" becomes "12" and stands, while "13" comes back empty and
        // is refused below.
        field->setText(entry.text());
        // Disabled since loading, so the hour field keeps the keyboard.
        m_minTextField->becomeFirstResponder();
    }
    // An empty field and "0" both read as 0 and disable start; "0" is refused below as well.
    m_startBtn->setEnabled(entry.startEnabled());
    m_closeBtn->setEnabled(true);
    if (entry.rejected()) {
        field->setText(QString());
        AppDelegate::GetAppDelegate()->showProgressWithText(view(), TimerHourEntry::rejectionMessage());
    }
}

bool TimerViewController::textFieldShouldChangeCharacters(
    TextField *field, int location, int length, const QString &replacement)
{
    // The return key adds no text to the field, so it passes before the length check.
    if (replacement == u"\n")
        return true;
    if (field == m_hourTextField || field == m_minTextField) {
        // The length once the edit is done: typing over one of two characters gives 2 - 1 + 1 = 2
        // and passes, adding a third gives 2 - 0 + 1 = 3 and is refused.
        const qsizetype after = field->text().size() - length + replacement.size();
        Q_UNUSED(location);
        return after <= TimerHourEntry::MAX_CHARACTERS;
    }
    // The hour entry comes through here; textFieldDidChange() cuts its length afterwards.
    return true;
}

void TimerViewController::textFieldDidBeginEditing(TextField *field)
{
    Q_UNUSED(field);
    Log::write(QStringLiteral("textFieldDidBeginEditing"));
}

QString TimerViewController::purifierId() const
{
    // A missing purifier or id becomes an empty text, which fails the length checks. Timer
    // commands go to this id, while status requests and record matching use m_machineId, so the
    // opener has to set both for the same purifier.
    return m_machine ? m_machine->machineUUID().value_or(QString()) : QString();
}

bool TimerViewController::hasPurifier()
{
    if (purifierId().size() == kMachineIdLength)
        return true;
    // Without a purifier the packet would carry the app id where the purifier's belongs, and the
    // screen would show a timer that nothing runs.
    Log::warn(QStringLiteral("定时: no purifier to address"));
    AppDelegate::GetAppDelegate()->showProgressWithText(view(), QStringLiteral("未选择净化器，无法设置定时"));
    return false;
}

void TimerViewController::onStartBtnClick()
{
    const QString entry = m_isSetTimer ? m_setHourTextField->text() : m_hourTextField->text();
    // Emptiness is tested first, so a press on an empty field stays quiet and only a real entry
    // can bring up the no-purifier notice.
    if (entry.isEmpty() || !hasPurifier())
        return;
    const qint64 hours = TimerText::integerValue(entry);
    m_isSetTimer = false;
    // Shows the new time without waiting for the purifier; its next full record overwrites it.
    updateTime(hours, 0);
    setTimer(false);
    AppDelegate *app = AppDelegate::GetAppDelegate();
    app->setIsOpenTimer(true);
    // Keeps the text as typed, perhaps "7", where applyRecord() would store "07". viewDidLoad()
    // reads either through integerValue(), so both forms give 7.
    app->setHour(entry);
    m_isPress = false;
    sendPacketToMachine(hours, 0);
}

void TimerViewController::onCloseBtnClick()
{
    if (!hasPurifier())
        return;
    AppDelegate *app = AppDelegate::GetAppDelegate();
    app->setIsOpenTimer(false);
    m_isSetTimer = true;
    // Emptied before the edit view returns, so the old hour is not offered again.
    m_setHourTextField->setText(QString());
    app->setHour(QString());
    app->setMin(QString());
    setTimer(true);
    // Zero hours and zero minutes is also how a record reports that no timer runs.
    sendPacketToMachine(0, 0);
}

void TimerViewController::sendPacketToMachine(qint64 hours, qint64 minutes)
{
    // The buttons have already asked hasPurifier(), but this method is public and so checks for
    // itself, with a log entry instead of a message to the user.
    if (purifierId().size() != kMachineIdLength) {
        Log::warn(QStringLiteral("定时: no purifier to address, nothing sent"));
        return;
    }
    // Negative values are raised to 0 before the cast, which would otherwise turn -1 into the
    // largest unsigned number.
    const QString time = AppTools::formatNumber(quint64(qMax<qint64>(hours, 0)))
        + AppTools::formatNumber(quint64(qMax<qint64>(minutes, 0)));
    Log::write(QStringLiteral("定时 ===> ") + time);
    AppDelegate *app = AppDelegate::GetAppDelegate();
    app->sendString(CommandService::test_timerCmdData(app->appId(), purifierId(), time));
}

void TimerViewController::requestMachineInfo()
{
    sendPacket(CMD_STATUS_REQUEST);
}

void TimerViewController::sendPacket(const QString &code)
{
    // The result is dropped: a refused id is logged there and the user is not told.
    TimerNavigation::sendPacket(m_machineId, code);
}

void TimerViewController::onResult(int type, const QVariantMap &value)
{
    if (type != VALUE_MSG_RECEIVER) {
        TimerNavigation::logLinkEvent(this, type);
        return;
    }
    const QString text = value.value(QStringLiteral("data")).toString();
    const CommandData packet(text);
    // A packet passes at most one of the two tests, as they look for different codes. A gone
    // packet without an id hands on an empty text, which samePurifier() matches with nothing, so
    // the screen stays.
    if (TimerPacketFilter::isGoneCode(packet))
        machineOffline(packet.machineId.value_or(QString()));
    if (TimerPacketFilter::isFullRecordFor(packet, text, m_machineId))
        applyRecord(packet.timerClose.value_or(QString()));
}

void TimerViewController::applyRecord(const QString &timerClose)
{
    const TimerRecord record(timerClose);
    updateTime(record.hours(), record.minutes());
    AppDelegate *app = AppDelegate::GetAppDelegate();
    // Stored whatever the mode, even during editing, so that a later visit can start from the
    // purifier's last report.
    app->setHour(record.hourText());
    app->setMin(record.minuteText());
    // With "0230" an untouched edit page goes to display, but after a tap on the running time
    // m_isPress keeps it in edit. With "0000" a display page goes back to edit.
    switch (record.modeChange(m_isSetPage, m_isPress)) {
    case TimerRecord::ModeChange::ToDisplay:
        m_setHourTextField->setText(QString());
        m_isSetTimer = false;
        setTimer(false);
        break;
    case TimerRecord::ModeChange::ToEdit:
        m_isSetTimer = true;
        setTimer(true);
        break;
    case TimerRecord::ModeChange::Stay:
        break;
    }
}

void TimerViewController::machineOffline(const QString &machineId)
{
    TimerNavigation::leaveIfSamePurifier(this, machineId, m_machineId);
}

void TimerViewController::backClick()
{
    TimerNavigation::back(this);
}

void TimerViewController::menuClick()
{
    TimerNavigation::pushMenu(this, 2, m_isOpenTimer);
}

// Without a socket manager this and stopHeart() do nothing.
void TimerViewController::startHeart()
{
    if (SocketManager *manager = AppDelegate::GetAppDelegate()->socketManager())
        manager->startHeart();
}

void TimerViewController::stopHeart()
{
    if (SocketManager *manager = AppDelegate::GetAppDelegate()->socketManager())
        manager->stopHeart();
}
