#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// Reading a reply body: the JSON object at its top, and for the cloud the envelope's verdict.
//
// Cloud replies carry {"c": result code, "m": message, "d": data}; 0, 1 and 11 are success and a
// missing "c" counts as 0. The HTTP status plays no part.
class CloudReply
{
public:
    enum class Outcome { Success, Failure, Unreadable };

    // The top-level object; nothing when the body is not UTF-8 JSON or its top is not an object.
    static std::optional<QJsonObject> object(const QByteArray &body);

    struct Verdict
    {
        Outcome outcome = Outcome::Unreadable;
        bool parsed = false; // the body was a JSON object, whatever its "c"
        int code = -1;
        std::optional<QString> message; // "m" of a failure, absent when the reply has none
        QJsonObject envelope;
    };
    static Verdict read(const QByteArray &body);

    // The result code "c": a number, or text that reads as one. Nothing for anything else.
    static std::optional<int> resultCode(const QJsonObject &envelope);
    static bool isSuccessCode(int code) { return code == 0 || code == 1 || code == 11; }
};
