#pragma once

#include "core/cloud/HttpInterface.h"

// Asks the cloud's base address for the newest app version and stores it in the app delegate.
// Its two inputs are kept and not used.
class RequesVersionUpService : public HttpInterface, public HttpInterfaceDelegate
{
public:
    using OnSuccess = std::function<void(const std::shared_ptr<RequesVersionUpService> &, const QString &)>;
    static std::shared_ptr<RequesVersionUpService> create(
        const QString &value, const QString &platform, OnSuccess onSuccess, ErrorBlock onError);

    std::optional<RequestParams> buildRequestParams() override;
    void parseResponseResult(const QByteArray &text, const QJsonObject &jsonObject) override;

private:
    RequesVersionUpService() = default;
    QString m_value;
    QString m_platform;
};
