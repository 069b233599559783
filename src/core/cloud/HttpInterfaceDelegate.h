#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// Query parameters in the order a service adds them; a pair whose value is unset is left out.
using RequestParams = QList<std::pair<QString, std::optional<QString>>>;

// What each service supplies to the request road of HttpInterface.
class HttpInterfaceDelegate
{
public:
    virtual ~HttpInterfaceDelegate() = default;

    // The query parameters; nothing or an empty list adds no query.
    virtual std::optional<RequestParams> buildRequestParams() { return std::nullopt; }
    // Whether parseResponseResult reads the reply text: one that does not gets an empty text, so
    // that a long reply is not copied as text beside its document.
    virtual bool readsResponseText() const { return true; }
    // The reply text and its top-level object (for a cloud reply the whole envelope).
    virtual void parseResponseResult(const QString &text, const QJsonObject &jsonObject)
    {
        Q_UNUSED(text);
        Q_UNUSED(jsonObject);
    }
};
