#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrlQuery>

// One request as the simulated servers read it.
struct HttpRequest
{
    QString method;
    QString path; // without the query
    QString target; // path and query as sent
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case

    // Parses the request line and headers (without the final empty line). False for anything that is
    // not an HTTP/1.x request line.
    bool parseHead(const QByteArray &head);
    // A query value, percent-decoded as UTF-8; the fallback when the name is missing.
    QString value(const QString &name, const QString &fallback = QString()) const;
    bool has(const QString &name) const { return query.hasQueryItem(name); }
};

struct HttpReply
{
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    QByteArray location; // a redirect's target, sent as "Location" when set

    static HttpReply json(const QByteArray &body, int status = 200);
    static HttpReply text(const QByteArray &body, int status);
    // The status line and headers, ending in the blank line before the body.
    QByteArray head() const;
    QByteArray serialized() const { return head() + body; }
};
