/*
 * Asks the cloud to unbind a machine from an app id; the reply leaves nothing to store, so which
 * block the base class runs is the whole result.
 */
#include "core/cloud/DeleteMachineService.h"

#include "platform/Log.h"

std::shared_ptr<DeleteMachineService> DeleteMachineService::create(
    const QString &appId, const QString &machineUUID, OnSuccess onSuccess, ErrorBlock onError)
{
    std::shared_ptr<DeleteMachineService> s(new DeleteMachineService);
    s->m_appId = appId;
    s->m_machineUUID = machineUUID;
    s->setUp(s.get(), cloudBaseUrl() + QStringLiteral("/zever/user/delApparatus.do?"),
        typed<DeleteMachineService>(std::move(onSuccess)), std::move(onError));
    // Written when the service is made, so it appears even if start() is never called.
    Log::write(QStringLiteral("正在删除机器%1").arg(machineUUID));
    return s;
}

std::optional<RequestParams> DeleteMachineService::buildRequestParams()
{
    return RequestParams {{QStringLiteral("u"), m_appId}, {QStringLiteral("a"), m_machineUUID}};
}

// The envelope's verdict is all there is to a delete.
void DeleteMachineService::parseResponseResult(const QByteArray &, const QJsonObject &) { }
