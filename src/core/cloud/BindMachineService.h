#pragma once

#include "core/cloud/HttpInterface.h"
#include "core/model/ModelTypes.h"

// Binds a purifier to the app on the cloud; the reply is the purifier as the cloud now records it.
class BindMachineService : public HttpInterface, public HttpInterfaceDelegate
{
public:
    using OnSuccess = std::function<void(const std::shared_ptr<BindMachineService> &, const QString &)>;
    // Without a location no "location" pair is sent; "" sends an empty one.
    static std::shared_ptr<BindMachineService> create(const QString &appId, const QString &machineUUID,
        const std::optional<QString> &loc, OnSuccess onSuccess, ErrorBlock onError);

    const QString &appId() const { return m_appId; }
    const QString &machineUUID() const { return m_machineUUID; }
    const std::optional<QString> &loc() const { return m_loc; }
    // Unset when the reply had no "a" object.
    const MachinePtr &machine() const { return m_machine; }

    std::optional<RequestParams> buildRequestParams() override;
    void parseResponseResult(const QByteArray &text, const QJsonObject &jsonObject) override;

private:
    BindMachineService() = default;
    QString m_appId;
    QString m_machineUUID;
    std::optional<QString> m_loc;
    MachinePtr m_machine;
};
