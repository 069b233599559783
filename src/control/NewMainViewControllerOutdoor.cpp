/*
 * Keeps the purifier's city, the outdoor air figure for it and the app's firmware record up to
 * date. A firmware reply may bring a place; a new place is stored in the panel, starts an
 * air-quality request and is drawn in the bubble. The panel's current city is the shared state:
 * each air-quality reply is checked against it before anything is shown. The remaining methods
 * hand their work to OutdoorAirPanel.
 */
#include "control/NewMainViewController.h"

#include "control/TimerText.h"
#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/cloud/PM25DataService.h"
#include "core/model/Machine.h"
#include "core/model/MachineVersionBean.h"

// --- Place, outdoor air quality and firmware ------------------------------------------------------

void NewMainViewController::initRandLocView()
{
    m_outdoor.initRandLocView();
}

void NewMainViewController::updateLocView(const QString &location)
{
    m_outdoor.updateLocView(location);
}

void NewMainViewController::setOutdoorAirStatus(qint64 aqi)
{
    m_outdoor.setOutdoorAirStatus(aqi);
}

void NewMainViewController::setLableviewFrame(Label *label, const QString &text)
{
    OutdoorAirPanel::setLableviewFrame(label, text);
}

void NewMainViewController::requestPM25Data()
{
    // The city is copied into the callback because the panel's city may change while the request
    // is out. A reply for the old city then no longer matches and is dropped.
    const QString city = m_outdoor.machineCity();
    auto service = PM25DataService::create(
        city,
        [this, city](const std::shared_ptr<PM25DataService> &done, const QString &) {
            // Two requests may be out at once (load, then a changed city); only the current
            // city's figure is shown.
            if (city != m_outdoor.machineCity())
                return;
            const auto &data = done->respData();
            // A reply without an index leaves the last figure and source in place, and a failed
            // request does the same through its empty handler.
            if (!data || !data->contains(QStringLiteral("aqi")))
                return;
            const QString source = data->value(QStringLiteral("source"));
            // An empty source does not wipe the name already shown.
            if (!source.isEmpty())
                m_outdoor.setAqiSource(source);
            setOutdoorAirStatus(TimerText::integerValue(data->value(QStringLiteral("aqi"))));
        },
        [](int, const std::optional<QString> &) {});
    service->start(this);
}

void NewMainViewController::requestMachineVersion()
{
    // Without a machine or a UUID the request still starts, with an empty string.
    const QString uuid = m_machine ? m_machine->machineUUID().value_or(QString()) : QString();
    MachineVersionRequest::start(
        uuid, this, [this](const MachineVersionRequest::Reply &reply) { applyMachineVersion(reply); });
}

void NewMainViewController::applyMachineVersion(const MachineVersionRequest::Reply &reply)
{
    // The app's firmware record is the purifier on screen's; a screen on its way out has no say.
    if (m_hasLeft)
        return;
    AppDelegate *app = AppDelegate::GetAppDelegate();
    // Only Apply goes on to the place and the firmware data below; the other two kinds end here.
    switch (reply.kind) {
    case MachineVersionRequest::Reply::Kind::ClearVersion:
        if (app)
            app->setMachineVersion(nullptr);
        return;
    case MachineVersionRequest::Reply::Kind::NoChange:
        return;
    case MachineVersionRequest::Reply::Kind::Apply:
        break;
    }
    if (!reply.loca) {
        // An unknown place gets a fixed name, and -11 is the mark that hides the outdoor views.
        // Replacing the city also makes air-quality replies still on their way for the former city
        // fail their check.
        m_outdoor.setMachineCity(QStringLiteral("未知"));
        setOutdoorAirStatus(-11);
        updateLocView(m_outdoor.machineCity());
    } else if (*reply.loca != m_outdoor.machineCity()) {
        // The city must be stored before the request, which reads it from the panel. A reply of
        // "北京市" is stored as "北京", and that shorter form is what the request sends and later
        // compares.
        m_outdoor.setMachineCity(AppTools::isLastContainShi(*reply.loca));
        requestPM25Data();
        updateLocView(m_outdoor.machineCity());
    }
    // Reached with or without a change of place, so firmware data is taken from each reply of the
    // Apply kind.
    MachineVersionBean::machineVersionInfoWithDictionay(reply.deivce);
    dressNavigationBar();
}
