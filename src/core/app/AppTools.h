#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Stateless helpers shared by the screens. Bad input gives an absent result, false or the input
// unchanged; nothing here fails loudly.
class AppTools
{
public:
    // --- Packets and texts (AppTools.cpp) ---

    // n in two digits at least: "0" before a single digit.
    static QString formatNumber(quint64 n);
    // True when the text is longer than 16 characters and its characters 12-15 (family and code)
    // equal the 4-character type, such as "A321" or "P106".
    static bool isContainType(const QString &text, const QString &type);
    // A server packet text split at every "\n" (the last element is what follows the last line feed);
    // absent when the text is absent, empty or not from the server.
    static std::optional<QStringList> getOnlineAndOnoffleList(const std::optional<QString> &text);
    // The digit image for one character of a readout: "shuzi_0".."shuzi_9", "fuhao" for "-",
    // "xiaoshudian" for "."; absent for anything else.
    static std::optional<QString> getCharTheImageRes(const std::optional<QString> &character);
    // A city name without a trailing "市".
    static QString isLastContainShi(const QString &cityName);
};
