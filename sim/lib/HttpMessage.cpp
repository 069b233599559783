/*
 * Turns the raw head of an HTTP request into an HttpRequest, and an HttpReply into the bytes of
 * its status line and headers. parseHead() has to run first, as the query lookups read what it
 * stored. json() and text() only fill in a reply; head() derives its length and reason from the
 * fields when called.
 */
#include "HttpMessage.h"

#include <QList>
#include <QUrl>

bool HttpRequest::parseHead(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty())
        return false;
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    if (first.size() != 3 || !first.at(2).startsWith("HTTP/1.") || !first.at(1).startsWith('/'))
        return false;
    method = QString::fromLatin1(first.at(0));
    target = QString::fromLatin1(first.at(1));
    const qsizetype mark = target.indexOf(QLatin1Char('?'));
    // Without a "?" mark is -1, and left(-1) keeps the whole target. "/a%20b?x=1" gives the path
    // "/a b" and the query "x=1"; cutting before decoding keeps an encoded "?" (%3F) in the path.
    path = QUrl::fromPercentEncoding(target.left(mark).toLatin1());
    query = QUrlQuery(mark < 0 ? QString() : target.mid(mark + 1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // A line without a colon, or with nothing before it, is skipped; a repeated name keeps its
        // last value.
        if (colon > 0)
            headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    return true;
}

QString HttpRequest::value(const QString &name, const QString &fallback) const
{
    if (!query.hasQueryItem(name))
        return fallback;
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

HttpReply HttpReply::json(const QByteArray &body, int status)
{
    HttpReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

HttpReply HttpReply::text(const QByteArray &body, int status)
{
    HttpReply reply;
    reply.status = status;
    reply.contentType = "text/plain; charset=utf-8";
    reply.body = body;
    return reply;
}

QByteArray HttpReply::head() const
{
    QByteArray reason = "OK";
    if (status == 400)
        reason = "Bad Request";
    else if (status == 404)
        reason = "Not Found";
    else if (status == 302)
        reason = "Found";
    else if (status >= 500)
        reason = "Internal Server Error";
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (!location.isEmpty())
        out += "Location: " + location + "\r\n";
    out += "Connection: close\r\n\r\n";
    return out;
}
