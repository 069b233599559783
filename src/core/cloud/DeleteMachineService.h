/*
 * Holds the two ids of one unbind request: create() fills them in, start() has
 * buildRequestParams() put them in the request, and the base class reports the outcome through the
 * success or error block.
 */
#pragma once

#include "core/cloud/HttpInterface.h"

// Unbinds a purifier from the app on the cloud.
class DeleteMachineService : public HttpInterface, public HttpInterfaceDelegate
{
public:
    using OnSuccess = std::function<void(const std::shared_ptr<DeleteMachineService> &, const QString &)>;
    // Nothing is sent until the caller runs start().
    static std::shared_ptr<DeleteMachineService> create(
        const QString &appId, const QString &machineUUID, OnSuccess onSuccess, ErrorBlock onError);

    const QString &appId() const { return m_appId; }
    const QString &machineUUID() const { return m_machineUUID; }

    std::optional<RequestParams> buildRequestParams() override;
    void parseResponseResult(const QByteArray &text, const QJsonObject &jsonObject) override;

private:
    DeleteMachineService() = default;
    QString m_appId;
    QString m_machineUUID;
};
