/*
 * Shows one purifier's air-quality value, PM2.5 and TVOC from three stored texts. The opener may
 * fill them before the screen loads, and onResult replaces them from each status record it
 * accepts. Both ways end in initData, which turns the texts into labels and the ring picture. The
 * label and image pointers are set in viewDidLoad, so initData must not run before the view has
 * loaded.
 */
#include "control/AirQualityViewController.h"

#include "control/AirQualityRing.h"
#include "control/DigitReadout.h"
#include "control/ScrollScreenLayout.h"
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
#include "platform/ScrollView.h"
#include "platform/Storyboard.h"

#include "ui_AirQualityViewController.h"

REGISTER_INTERFACE_FILE("AirQualityViewController", Ui::AirQualityViewController)
REGISTER_SCENE("MainStoryboard", "AirQualityViewController", AirQualityViewController)

AirQualityViewController::AirQualityViewController(QObject *parent)
    : BaseViewController(QStringLiteral("AirQualityViewController"), parent)
{ }

void AirQualityViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    View *root = view();
    m_scrollView = outlet<ScrollView>(root, "scrollView");
    m_bgImageView = outlet<ImageView>(root, "bgImageView");
    m_loopImageView = outlet<ImageView>(root, "loopImageView");
    m_airQualityLabel = outlet<Label>(root, "airQualityLabel");
    m_pm25Label = outlet<Label>(root, "pm25Label");
    m_tvocLabel = outlet<Label>(root, "tvocLabel");
    ScrollScreenLayout::adoptInterfaceFileChildren(m_scrollView);

    setTitle(L(QStringLiteral("AirQualityTitle")));
    m_scrollView->setContentSize(QSizeF(kContentWidth, kContentHeight));
    if (AppDelegate *app = AppDelegate::GetAppDelegate())
        app->initBackButton(
            this, [this] { backClick(); }, [this] { menuClick(); });
    // Has to follow the outlet lookups above, since it writes to the labels at once when the
    // opener has supplied values.
    initData();
    setIphoneCompatible();
}

void AirQualityViewController::initData()
{
    // An empty text is skipped, not shown as zero, so the label and the ring keep what they last
    // showed. The same holds for the two readings below.
    if (!m_airQualityString.isEmpty()) {
        // The label and the ring both use this narrowed number, so they cannot disagree about the
        // value.
        const qint32 value = qint32(TimerText::integerValue(m_airQualityString));
        m_airQualityLabel->setText(QString::number(value));
        setAirQualityLoopImage(value);
    }
    if (!m_pm25String.isEmpty())
        m_pm25Label->setText(QString::number(qint32(TimerText::integerValue(m_pm25String))));
    // One decimal place: "0.26" shows as 0.3, and a text that does not begin with a number shows
    // as 0.0.
    if (!m_tvocString.isEmpty())
        m_tvocLabel->setText(QString::asprintf("%1.1f", DigitReadout::decimalValue(m_tvocString)));
}

void AirQualityViewController::setAirQualityLoopImage(qint64 value)
{
    m_loopImageView->setImage(Bundle::imageNamed(AirQualityRing::imageName(value)));
}

void AirQualityViewController::onResult(int type, const QVariantMap &value)
{
    const std::optional<QString> received = TimerNavigation::receivedText(this, type, value);
    if (!received)
        return;
    const QString &text = *received;
    const CommandData record(text);
    // Whole status records of this purifier only; what the server says of it changes nothing here.
    if (!TimerPacketFilter::isFullRecordFor(record, text, m_machineId))
        return;
    Log::write(QStringLiteral("空气质量更新 ===> %1").arg(m_machineId));
    // A field the record lacks becomes an empty text here, replacing the stored one. initData then
    // leaves that label alone, so the earlier number stays on screen although its text is gone.
    m_airQualityString = record.airQualityValue.value_or(QString());
    m_pm25String = record.particle.value_or(QString());
    m_tvocString = record.ppm.value_or(QString());
    initData();
}

void AirQualityViewController::backClick()
{
    TimerNavigation::dismissPresentedStack(this);
}

void AirQualityViewController::menuClick()
{
    TimerNavigation::pushMenu(this, 0, false);
}

void AirQualityViewController::setIphoneCompatible()
{
    ScrollScreenLayout::setIphoneCompatible(this, m_bgImageView);
}

void AirQualityViewController::sendPacket(const QString &code)
{
    TimerNavigation::sendPacket(m_machineId, code);
}
