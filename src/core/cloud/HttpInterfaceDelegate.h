#pragma once

#include <QByteArray>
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
    // Whether parseResponseResult reads the reply's bytes: one that does not gets none, so that a
    // long reply's bytes go before what it names is built.
    virtual bool readsResponseText() const { return true; }
    // The reply's bytes (UTF-8, as checked) and its top-level object (for a cloud reply the whole
    // envelope): a service that shows the text decodes it, so that a long list is not copied as text.
    virtual void parseResponseResult(const QByteArray &text, const QJsonObject &jsonObject)
    {
        Q_UNUSED(text);
        Q_UNUSED(jsonObject);
    }
    // The same, handed the reply's object itself, which nothing else holds: a service that builds
    // from a long list may take it apart as it goes, so that the document and what is built from
    // it are never both held whole. By default it is read as parseResponseResult reads it.
    virtual void takeResponseResult(const QByteArray &text, QJsonObject jsonObject)
    {
        parseResponseResult(text, jsonObject);
    }
    // A cloud reply read straight from its bytes, before any document is made of it: true when the
    // service has read the body as a success and built what it names, as takeResponseResult would
    // have; false (as by default) leaves the body to the document, which decides as for every
    // service. The lines about what it built wait for logTakenBytes(), after the reply's own line.
    virtual bool takeSuccessBytes(const QByteArray &body)
    {
        Q_UNUSED(body);
        return false;
    }
    virtual void logTakenBytes() { }
};
