#include "core/cloud/GetBindMachinesService.h"

#include "core/model/Machine.h"

#include <QJsonArray>

std::shared_ptr<GetBindMachinesService> GetBindMachinesService::create(
    const QString &appId, OnSuccess onSuccess, ErrorBlock onError)
{
    std::shared_ptr<GetBindMachinesService> s(new GetBindMachinesService);
    s->m_appId = appId;
    s->setUp(s.get(), cloudBaseUrl() + QStringLiteral("/zever/user/getApparatus.do?"),
        typed<GetBindMachinesService>(std::move(onSuccess)), std::move(onError));
    return s;
}

std::optional<RequestParams> GetBindMachinesService::buildRequestParams()
{
    return RequestParams {{QStringLiteral("u"), m_appId}};
}

void GetBindMachinesService::parseResponseResult(const QString &, const QJsonObject &jsonObject)
{
    const auto d = data(jsonObject);
    if (!d)
        return;
    const QJsonValue list = d->value(QStringLiteral("list"));
    if (!list.isArray())
        return;
    auto machines = std::make_shared<MachineList>();
    for (const QJsonValue &element : list.toArray())
        if (MachinePtr machine = Machine::machineWithDictionay(element))
            machines->append(machine);
    m_machines = machines;
}
