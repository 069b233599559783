// The device list's reading of relay packets: whatever arrives, only the rows of the purifier the
// packet names (first 12 id characters) change state, and a row opens by itself only when it is
// the purifier just bound and it is now online.
#include "RelayText.h"

#include "core/app/AppDelegate.h"
#include "core/model/Machine.h"
#include "core/protocol/Codes.h"
#include "core/protocol/CommandData.h"
#include "launch/MachineStatusUpdate.h"

namespace {

MachinePtr row(const QString &id, const QString &state)
{
    auto m = std::make_shared<Machine>();
    m->setMachineUUID(id);
    m->setMachineState(state);
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication();
    static AppDelegate app;

    const QString text = relayText(data, size);
    MachineList rows {row(QStringLiteral("ZVAA00000001PASA"), QStringLiteral("000")),
        row(QStringLiteral("ZVAA00000001PASB"), QStringLiteral("222")),
        row(QStringLiteral("ZVBB00000002PASB"), QStringLiteral("111")), row(QStringLiteral("short"), "333")};
    app.setBindmachineId(QStringLiteral("ZVBB00000002"));
    MachineStatusUpdate::forgetReportedStates();

    (void)MachineStatusUpdate::isUpgradeRequestToAnswer(text, app);
    const CommandData packet(text);
    if (packet.controlCMDType != CMD_TYPE_SERVER || !packet.controlCMD)
        return 0;
    QList<std::optional<QString>> before;
    for (const MachinePtr &m : rows)
        before.append(m->machineState());
    const QString state = *packet.controlCMD;
    const MachinePtr opened = MachineStatusUpdate::setMachineStatus(rows, packet.machineId, state, app);
    const QString id12 = packet.machineId.value_or(QString()).left(12);
    const bool named = packet.machineId && packet.machineId->size() >= 12;
    const QString kept = state == MACHINE_STATE_UPGRADE_DONE ? QString(MACHINE_STATE_ONLINE) : state;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const bool ofPacket = named && rows.at(i)->getMachineID12() == id12;
        expect(rows.at(i)->machineState() == (ofPacket ? std::optional<QString>(kept) : before.at(i)));
    }
    if (opened) {
        expect(opened->getMachineID12() == QStringLiteral("ZVBB00000002"));
        expect(opened->machineState() == MACHINE_STATE_ONLINE);
        expect(app.bindmachineId().isEmpty());
    }

    // A list loaded afterwards takes the reported state for the purifier's rows only.
    MachineList later {row(QStringLiteral("ZVAA00000001PASA"), QString()),
        row(QStringLiteral("ZVCC00000003PASC"), QString())};
    later.at(0)->setMachineState(std::nullopt);
    later.at(1)->setMachineState(std::nullopt);
    MachineStatusUpdate::applyReportedStates(later);
    expect(later.at(1)->machineState() == std::nullopt || (named && id12 == QStringLiteral("ZVCC00000003")));
    return 0;
}
