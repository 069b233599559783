#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A module's answer to a one-touch provisioning run: exactly 11 bytes, the first the low byte of the
// data's total length (which ties the answer to this run), then the module's station MAC and its
// IPv4 address.
namespace ProvisioningReply {

constexpr int kSize = 11;

struct Module
{
    QString bssid; // 12 lowercase hex digits
    QString inetAddress; // dotted quad
};

// The module an answer names, or none for any other datagram.
std::optional<Module> read(const QByteArray &bytes, int totalLength);

} // namespace ProvisioningReply
