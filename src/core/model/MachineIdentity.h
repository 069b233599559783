#pragma once

#include <QHashFunctions>
#include <QStringView>
#include <array>
#include <cstring>
#include <optional>

// The 12 characters of a purifier id that identify the purifier (the 4 after them are its pass),
// held in place rather than as a text: made from an id and looked up without an allocation, as
// the relay's "online" message, one record for every purifier of the app, needs.
class MachineIdentity
{
public:
    static constexpr qsizetype kLength = 12;

    // The identity of an id, none when the id is shorter than 12 characters.
    static std::optional<MachineIdentity> of(QStringView id)
    {
        if (id.size() < kLength)
            return std::nullopt;
        MachineIdentity identity;
        std::memcpy(identity.m_units.data(), id.utf16(), sizeof(identity.m_units));
        return identity;
    }

    QStringView view() const { return QStringView(m_units.data(), kLength); }
    bool operator==(const MachineIdentity &other) const = default;

    friend size_t qHash(const MachineIdentity &identity, size_t seed = 0)
    {
        return qHashBits(identity.m_units.data(), sizeof(identity.m_units), seed);
    }

private:
    MachineIdentity() = default;

    std::array<char16_t, kLength> m_units {};
};
