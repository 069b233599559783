/*
 * Builds the request that binds a machine to an app id and, once the envelope's code counts as
 * success, turns the reply's "a" object into a Machine.
 */
#include "core/cloud/BindMachineService.h"

#include "core/model/Machine.h"
#include "platform/Log.h"

std::shared_ptr<BindMachineService> BindMachineService::create(const QString &appId,
    const QString &machineUUID, const std::optional<QString> &loc, OnSuccess onSuccess, ErrorBlock onError)
{
    std::shared_ptr<BindMachineService> s(new BindMachineService);
    s->m_appId = appId;
    s->m_machineUUID = machineUUID;
    s->m_loc = loc;
    s->setUp(s.get(), cloudBaseUrl() + QStringLiteral("/zever/user/addApparatus.do?"),
        typed<BindMachineService>(std::move(onSuccess)), std::move(onError));
    return s;
}

std::optional<RequestParams> BindMachineService::buildRequestParams()
{
    // Only unset values are left out of the request, so the three empty ones still go out, as
    // "n=&t=&p=".
    return RequestParams {{QStringLiteral("u"), m_appId}, {QStringLiteral("a"), m_machineUUID},
        {QStringLiteral("location"), m_loc}, {QStringLiteral("n"), QStringLiteral("")},
        {QStringLiteral("t"), QStringLiteral("")}, {QStringLiteral("p"), QStringLiteral("")}};
}

void BindMachineService::parseResponseResult(const QByteArray &text, const QJsonObject &jsonObject)
{
    Log::write(QStringLiteral("=> 绑定解析 => %1").arg(Log::excerpt(QString::fromUtf8(text))));
    // A successful reply without this object still runs the success block, so callers must check
    // machine() before using it.
    if (const auto d = data(jsonObject))
        if (const QJsonValue a = d->value(QStringLiteral("a")); a.isObject())
            m_machine = Machine::machineWithDictionay(a);
}
