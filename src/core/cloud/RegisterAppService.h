#pragma once

#include "core/cloud/HttpInterface.h"
#include "core/model/ModelTypes.h"

// Registers the phone with the cloud, which answers with the app's record and its new id.
class RegisterAppService : public HttpInterface, public HttpInterfaceDelegate
{
public:
    using OnSuccess = std::function<void(const std::shared_ptr<RegisterAppService> &, const QString &)>;
    static std::shared_ptr<RegisterAppService> create(
        const QString &phoneUUID, OnSuccess onSuccess, ErrorBlock onError);

    const QString &phoneUUID() const { return m_phoneUUID; }
    // Unset until a reply with a "user" object arrived.
    const AppRegisterInfoPtr &appRegisterInfo() const { return m_appRegisterInfo; }

    std::optional<RequestParams> buildRequestParams() override;
    void parseResponseResult(const QByteArray &text, const QJsonObject &jsonObject) override;

private:
    RegisterAppService() = default;
    QString m_phoneUUID;
    AppRegisterInfoPtr m_appRegisterInfo;
};
