#pragma once

#include <QVariantMap>

// How a control screen tells the screen that opened it that its purifier went offline (code 0,
// value {"online": false, "machine_id": the purifier id}). The one operation is optional: an opener
// that does not override it hears nothing.
class ResultControllerDelegate
{
public:
    virtual ~ResultControllerDelegate() = default;

    virtual void onControllerResult(int code, const QVariantMap &value)
    {
        Q_UNUSED(code);
        Q_UNUSED(value);
    }
};
