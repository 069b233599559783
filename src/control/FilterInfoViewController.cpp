/*
 * Shows how much life three filters have left and keeps that current. The life strings are first
 * copied from the app delegate when the view loads, then replaced whenever a full status record
 * for the same purifier arrives. Both paths end in initData(), which turns the strings into
 * numbers and draws each filter through draw() and a FilterInfoBand. The outlets must be taken
 * before anything is drawn, because draw() uses them without a null check.
 */
#include "control/FilterInfoViewController.h"

#include "control/TimerNavigation.h"
#include "control/TimerPacketFilter.h"
#include "control/TimerText.h"
#include "core/app/AppDelegate.h"
#include "core/protocol/CommandData.h"
#include "platform/Bundle.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Storyboard.h"

#include "ui_FilterInfoViewController.h"
#include "ui_FilterInfoViewController_iPhone4.h"

// One controller class serves two scenes. The small scene needs its own registrar because it
// passes a different interface file name to the constructor.
REGISTER_INTERFACE_FILE("FilterInfoViewController", Ui::FilterInfoViewController)
REGISTER_INTERFACE_FILE("FilterInfoViewController_iPhone4", Ui::FilterInfoViewController_iPhone4)
REGISTER_SCENE("MainStoryboard", "FilterInfoViewController", FilterInfoViewController)
static const SceneRegistrar filterInfoSmallScene("MainStoryboard", "FilterInfoViewController_iPhone4",
    [] { return new FilterInfoViewController(QStringLiteral("FilterInfoViewController_iPhone4")); });

namespace {
const QString kDefaultLife = QStringLiteral("100");
}

FilterInfoViewController::FilterInfoViewController(const QString &nibName, QObject *parent)
    : BaseViewController(nibName, parent)
{ }

void FilterInfoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(L(QStringLiteral("title_filter_info")));
    // Outlets come before initData() below, which writes into them.
    takeOutlets();
    AppDelegate *app = AppDelegate::GetAppDelegate();
    app->initBackButton(
        this, [this] { backClick(); }, [this] { menuClick(); });
    // Opened before any status record was read: nothing says a filter is spent.
    if (app->curCTO().isNull()) {
        // Only the CTO life is tested, but all three are written together. They go into the app
        // delegate, not just this screen, so later readers of it get 100 as well. The test is for
        // a null string: one that is empty but not null keeps what is there.
        app->setCurCTO(kDefaultLife);
        app->setCurHEPA(kDefaultLife);
        app->setCurPRE(kDefaultLife);
    }
    m_preString = app->curPRE();
    m_hepaString = app->curHEPA();
    m_ctoString = app->curCTO();
    // Read once at loading; received packets are matched against this id from then on.
    m_machineId = app->machineId();
    initData();
}

void FilterInfoViewController::takeOutlets()
{
    View *root = view();
    // The result is built by position, so the order of the names in each call must follow the
    // fields of FilterViews: picture, name, value, prompt image, prompt.
    const auto take = [root](const char *picture, const char *name, const char *value,
                          const char *promptImage, const char *prompt) {
        return FilterViews {outlet<ImageView>(root, picture), outlet<Label>(root, name),
            outlet<Label>(root, value), outlet<ImageView>(root, promptImage), outlet<Label>(root, prompt)};
    };
    m_cto = take("ctoImageView", "ctoLabel", "ctoValueLabel", "ctoPromptImageView", "ctoPromptLabel");
    m_hepa = take("hepaImageView", "hepaLabel", "hepaValueLabel", "hepaPromptImageView", "hepaPromptLabel");
    m_pre = take("preImageView", "preLabel", "preValueLabel", "prePromptImageView", "prePromptLabel");
}

const FilterInfoViewController::FilterViews &FilterInfoViewController::views(FilterInfoKind kind) const
{
    switch (kind) {
    case FilterInfoKind::CTO:
        return m_cto;
    case FilterInfoKind::HEPA:
        return m_hepa;
    case FilterInfoKind::PRE:
        // PRE takes the return after the switch, which also gives the function a result on every
        // path.
        break;
    }
    return m_pre;
}

void FilterInfoViewController::draw(FilterInfoKind kind, qint64 life)
{
    const FilterViews &v = views(kind);
    // All decisions about the life are made in the band; the rest of this method only copies them
    // to the views. A life of 8, for example, gives the low picture, a visible warning prompt,
    // orange labels and "8%".
    const FilterInfoBand band(kind, life);
    v.picture->setImage(Bundle::imageNamed(band.picture()));
    v.promptImage->setHidden(!band.promptShown());
    v.prompt->setHidden(!band.promptShown());
    // The picture and the text are written only when the band has them. A filter that goes back to
    // normal keeps its old prompt behind the hidden flag set above.
    if (band.promptImage())
        v.promptImage->setImage(Bundle::imageNamed(*band.promptImage()));
    if (band.promptKey())
        v.prompt->setText(L(*band.promptKey()));
    v.name->setTextColor(band.colour());
    v.value->setTextColor(band.colour());
    v.prompt->setTextColor(band.colour());
    v.value->setText(band.valueText());
}

void FilterInfoViewController::updateCTOViews(qint64 life)
{
    draw(FilterInfoKind::CTO, life);
}

void FilterInfoViewController::updateHEPAViews(qint64 life)
{
    draw(FilterInfoKind::HEPA, life);
}

void FilterInfoViewController::updatePREViews(qint64 life)
{
    draw(FilterInfoKind::PRE, life);
}

void FilterInfoViewController::initData()
{
    updatePREViews(TimerText::integerValue(m_preString));
    updateCTOViews(TimerText::integerValue(m_ctoString));
    updateHEPAViews(TimerText::integerValue(m_hepaString));
}

void FilterInfoViewController::onResult(int type, const QVariantMap &value)
{
    switch (type) {
    case VALUE_MSG_RECEIVER: {
        const QString text = value.value(QStringLiteral("data")).toString();
        // The packet is tested twice, independently: first for a code that says the purifier is
        // gone, then for being a full record of this purifier.
        const CommandData packet(text);
        if (TimerPacketFilter::isGoneCode(packet))
            machineOffline(packet.machineId.value_or(QString()));
        if (TimerPacketFilter::isFullRecordFor(packet, text, m_machineId)) {
            Log::write(QStringLiteral("滤网信息更新 ===> %1==%2==%3")
                           .arg(packet.liveness.value_or(QString()), packet.heap.value_or(QString()),
                               packet.pre.value_or(QString())));
            // All three strings are replaced together before the redraw. A field the record lacks
            // becomes a null string and does not keep the earlier life. The app delegate's copies
            // are not touched here.
            m_ctoString = packet.liveness.value_or(QString());
            m_hepaString = packet.heap.value_or(QString());
            m_preString = packet.pre.value_or(QString());
            initData();
        }
        break;
    }
    default:
        // Types other than a received message carry no lives to draw, so they are only passed on
        // for logging.
        TimerNavigation::logLinkEvent(this, type);
        break;
    }
}

void FilterInfoViewController::machineOffline(const QString &machineId)
{
    TimerNavigation::leaveIfSamePurifier(this, machineId, m_machineId);
}

void FilterInfoViewController::backClick()
{
    TimerNavigation::back(this);
}

void FilterInfoViewController::menuClick()
{
    TimerNavigation::pushMenu(this, 3, m_isOpenTimer);
}

void FilterInfoViewController::sendPacket(const QString &code)
{
    TimerNavigation::sendPacket(m_machineId, code);
}
