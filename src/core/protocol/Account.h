#pragma once

#include "core/protocol/SocketData.h"

// The Wi-Fi account packet for the serializer: the header fields and the account payload.
class Account : public SocketData
{
public:
    using SocketData::SocketData;

    std::optional<QString> userLength;
    std::optional<QString> passLength;
    std::optional<QString> reserved;
    std::optional<QString> account;

    SocketData *getThis() override;

protected:
    const GetterTable &getters() const override;
};
