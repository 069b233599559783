/*
 * Formats relay and machine results alike but appends them to separate lists, each in order of
 * arrival, so a test can compare plain strings.
 */
#pragma once

#include "core/link/SocketResultDelegate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A listener that writes down every link event as "code" or "code:data".
class ResultRecorder : public SocketResultDelegate
{
public:
    void onResult(int type, const QVariantMap &value) override { relay << line(type, value); }
    void onMachineResult(int type, const QVariantMap &value) override { machine << line(type, value); }

    static QString line(int type, const QVariantMap &value)
    {
        QString text = QString::number(type);
        // The key's presence decides, not its content: type 4 without it gives "4", with an empty
        // text "4:".
        if (value.contains(QStringLiteral("data")))
            text += QLatin1Char(':') + value.value(QStringLiteral("data")).toString();
        return text;
    }

    QStringList relay;
    QStringList machine;
};
