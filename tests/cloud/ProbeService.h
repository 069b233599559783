#pragma once

#include "core/cloud/HttpInterface.h"

// A service with nothing of its own, for driving the request road directly: its address and
// parameters are whatever the test sets, and it remembers what the layer handed it.
class ProbeService : public HttpInterface, public HttpInterfaceDelegate
{
public:
    using OnSuccess = std::function<void(const std::shared_ptr<ProbeService> &, const QString &)>;

    static std::shared_ptr<ProbeService> create(
        const std::optional<QString> &url, OnSuccess onSuccess, ErrorBlock onError, bool external = false)
    {
        std::shared_ptr<ProbeService> s(new ProbeService);
        s->setDelegate(s.get());
        s->setUrl(url);
        s->setIsExternalInterface(external);
        s->setOnSuccess(typed<ProbeService>(std::move(onSuccess)));
        s->setOnError(std::move(onError));
        return s;
    }

    std::optional<RequestParams> params;
    bool parsed = false;
    QJsonObject parsedObject;

    std::optional<RequestParams> buildRequestParams() override { return params; }
    void parseResponseResult(const QByteArray &, const QJsonObject &jsonObject) override
    {
        parsed = true;
        parsedObject = jsonObject;
    }

private:
    ProbeService() = default;
};
