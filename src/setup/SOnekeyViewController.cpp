/*
 * Builds the Wi-Fi password page in code and turns its two buttons into the next move. viewDidLoad
 * has to run first, since it makes the field and the labels that the other methods read. The typed
 * password lives in the field alone and is read from it when needed. "是" goes to goOnToStep2,
 * either directly or, after a test bind that failed, through the error callback of bindMachine.
 * The upper block, m_critiqueView, is the part that moves for the keyboard; the buttons and the
 * question above them hang on the root view and stay put.
 */
#include "setup/SOnekeyViewController.h"

#include "core/app/AppTools.h"
#include "core/ui/UIViewZoqkeyboard.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/Keyboard.h"
#include "platform/Label.h"
#include "platform/MainScreen.h"
#include "platform/Settings.h"
#include "platform/Storyboard.h"
#include "setup/MachineBinder.h"
#include "setup/SetupLayout.h"
#include "setup/WizardFlow.h"

REGISTER_SCENE("SetupScreens", "SOnekeyViewController", SOnekeyViewController)

SOnekeyViewController::SOnekeyViewController(QObject *parent)
    : BaseConnectViewController(parent)
    , m_binder(new MachineBinder(this))
{ }

void SOnekeyViewController::viewDidLoad()
{
    BaseConnectViewController::viewDidLoad();
    initView();
    // Only after initView, which makes the field; taking the focus starts the editing callbacks,
    // and these use m_critiqueView.
    m_fieldPass->becomeFirstResponder();
}

void SOnekeyViewController::initView()
{
    // Read once per load: clickYesBtn and bindMachine use this copy, so a setting changed later
    // counts from the next load.
    m_deafultMachineId = Settings::string(QStringLiteral("onekey/testMachineId"));
    const QString stored = AppTools::getPassword();
    View *root = view();

    // The height of 300 is also the one textFieldDidBeginEditing animates to; change both
    // together.
    m_critiqueView = new View(QRectF(0, 0, root->frame().width(), 300));
    root->addSubview(m_critiqueView);

    using SetupLayout::addLabel;
    using SetupLayout::below;
    const QColor light = SetupLayout::lightGrey();
    const QColor dark = SetupLayout::darkGrey();
    // The labels are made from top to bottom, because each takes its position from the one before.
    Label *label1 = addLabel(m_critiqueView, QStringLiteral("步骤1 (共3步)"), 14, light, 10);
    Label *label2 = addLabel(m_critiqueView, QStringLiteral("确认Wi-Fi连接"), 16, dark, below(label1, 20));
    Label *label3 = addLabel(m_critiqueView, QStringLiteral("您的手机连接到:"), 14, light, below(label2, 20));
    // Without a network name the label stays empty. Its text is more than display: goOnToStep2
    // reads it back as the name handed to step 2.
    Label *label4
        = addLabel(m_critiqueView, AppTools::getWifiName().value_or(QString()), 14, dark, below(label3, 20));
    Label *label5 = addLabel(m_critiqueView, QStringLiteral("Wi-Fi网络密码:"), 14, light, below(label4, 20));

    // 290 wide like every other element: the field keeps inside the 320-point design.
    m_fieldPass = new TextField(QRectF(SetupLayout::kLabelX, below(label5, 5), SetupLayout::kLabelWidth, 50));
    m_fieldPass->setTextColor(dark);
    m_fieldPass->setFont(Font::named(QStringLiteral("Helvetica"), SetupLayout::isTall() ? 16 : 14));
    m_fieldPass->setReturnKeyType(TextField::ReturnKey::Done);
    m_fieldPass->setDelegate(this);
    m_fieldPass->setText(stored);
    m_fieldPass->setClearButtonMode(TextField::ClearButtonMode::Always);
    SetupLayout::drawAsField(m_fieldPass, QString::fromUtf8(kPasswordPlaceholder));
    m_critiqueView->addSubview(m_fieldPass);

    m_btnNO = SetupLayout::addButton(root, QStringLiteral("否"), SetupLayout::Side::Left);
    m_btnYES = SetupLayout::addButton(root, QStringLiteral("是"), SetupLayout::Side::Right);
    connect(m_btnNO, &Button::touchUpInside, this, &SOnekeyViewController::clickNoBtn);
    connect(m_btnYES, &Button::touchUpInside, this, &SOnekeyViewController::clickYesBtn);

    // Made at 0 and moved afterwards, since its place above the buttons depends on its own height.
    Label *label6 = addLabel(root, QStringLiteral("是否使用此Wi-Fi?"), 14, light, 0);
    Zoqkeyboard::setY(label6, SetupLayout::above(m_btnYES, label6->frame().height(), 20));

    // The order here fixes the numbers label() takes: the Wi-Fi name has to stay fourth for
    // goOnToStep2.
    m_labels = {label1, label2, label3, label4, label5, label6};
    connect(Keyboard::shared(), &Keyboard::willChangeFrame, this,
        &SOnekeyViewController::keyboardWillChangeFrame);
}

// Numbers start at 1: label(4) reads index 3, while label(0) and label(7) give null.
Label *SOnekeyViewController::label(int number) const
{
    return number >= 1 && number <= m_labels.size() ? m_labels.at(number - 1).data() : nullptr;
}

// Keeps what was typed even when the user leaves by "否"; after "是" the same text is simply stored
// again.
void SOnekeyViewController::viewDidDisappear(bool animated)
{
    BaseConnectViewController::viewDidDisappear(animated);
    AppTools::savePassword(m_fieldPass->text());
}

void SOnekeyViewController::touchesBegan(const QPointF &point)
{
    BaseConnectViewController::touchesBegan(point);
    m_fieldPass->resignFirstResponder();
}

// The return key arrives as a "\n" replacement. It closes the keyboard and is refused, so that no
// line break gets into the password; other input passes unchecked.
bool SOnekeyViewController::textFieldShouldChangeCharacters(
    TextField *field, int, int, const QString &replacement)
{
    if (replacement == QLatin1String("\n")) {
        field->resignFirstResponder();
        return false;
    }
    return true;
}

// Slides the block from where it is now back to the top left corner. The frame is interpolated by
// t: starting at y = -50, t = 0.5 gives -25 and t = 1 gives 0. The lambda holds a QPointer and
// tests it at each step, because the view may be destroyed while the animation still runs.
void SOnekeyViewController::textFieldDidBeginEditing(TextField *)
{
    QPointer<View> block = m_critiqueView;
    const QRectF from = block->frame();
    const QRectF to(0, 0, view()->frame().width(), 300);
    Animator::run(block, kEditingSeconds, [block, from, to](qreal t) {
        if (block)
            block->setFrame(QRectF(from.topLeft() + (to.topLeft() - from.topLeft()) * t, to.size()));
    });
}

// A keyboard whose end frame starts below the view counts as hidden. In a view 416 high, a top of
// 480 puts the block back to 0, while a top of 264 lifts it to -50 on a small screen or an iPad
// and leaves it alone on other devices.
void SOnekeyViewController::keyboardWillChangeFrame(const QRectF &endFrame, double)
{
    if (!m_critiqueView)
        return;
    if (endFrame.top() > view()->frame().height())
        Zoqkeyboard::setY(m_critiqueView, 0);
    else if (MainScreen::usesSmallScreenVariant() || AppTools::deviceString() == QLatin1String("iPad"))
        Zoqkeyboard::setY(m_critiqueView, -50);
}

void SOnekeyViewController::clickYesBtn()
{
    const QString text = m_fieldPass->text();
    // The test bind needs a test id set and a typed one: an empty setting or password matches nothing.
    if (!m_deafultMachineId.isEmpty() && !text.isEmpty()
        && text.compare(m_deafultMachineId, Qt::CaseInsensitive) == 0) {
        // Returning here holds back step 2 while the bind is under way; the error callback goes
        // there if it fails.
        bindMachine();
        return;
    }
    goOnToStep2(text);
}

void SOnekeyViewController::goOnToStep2(const QString &password)
{
    AppTools::savePassword(password);
    WizardFlow::pushScreen(
        this, QStringLiteral("Step_2_ViewController"), WizardValues {label(4)->text(), password, {}});
}

void SOnekeyViewController::clickNoBtn()
{
    WizardFlow::pushScreen(this, QStringLiteral("NoNetworkPromptViewController"));
}

// Binds with both id checks off and a fixed place instead of the city lookup the radar screen
// uses. On an error the set-up goes on as if a normal password had been typed, reading the field
// again, so an edit made meanwhile counts.
void SOnekeyViewController::bindMachine()
{
    // Made whole at once: assigning the place into a default-made policy leaves GCC's optimiser
    // seeing a value that may be used uninitialised.
    const MachineBinder::Policy policy {
        .checkAppId = false,
        .checkId = false,
        .location = QStringLiteral("广州"),
        .onBound = [this](const MachinePtr &machine) { bindSuccess(machine); },
        .onMismatch = {},
        .onError = [this](int, const std::optional<QString> &) { goOnToStep2(m_fieldPass->text()); },
    };
    m_binder->startBindMachineAction(m_deafultMachineId, policy);
}

void SOnekeyViewController::bindSuccess(const MachinePtr &machine)
{
    MachineBinder::succeed(this, machine);
}
