/*
 * Small text helpers for packets, digit pictures and city names.
 */
#include "core/app/AppTools.h"

#include "core/protocol/Codes.h"
#include "core/protocol/DataTools.h"

QString AppTools::formatNumber(quint64 n)
{
    return DataTools::formatNumber(n);
}

bool AppTools::isContainType(const QString &text, const QString &type)
{
    // Compares the characters at indexes 12 to 15. The text must be longer than 16, so one that
    // ends right after the type does not match.
    return text.size() > 16 && QStringView(text).mid(12, 4) == type;
}

std::optional<QStringList> AppTools::getOnlineAndOnoffleList(const std::optional<QString> &text)
{
    if (!text || text->isEmpty() || !text->startsWith(SERVER_PACKET_PREFIX))
        return std::nullopt;
    // Empty parts are kept: a text ending in a newline yields an empty last entry.
    return text->split(u'\n');
}

std::optional<QString> AppTools::getCharTheImageRes(const std::optional<QString> &character)
{
    if (!character || character->size() != 1)
        return std::nullopt;
    const QChar c = character->at(0);
    // For example, "7" gives "shuzi_7", while "12" was already turned away for its length.
    if (c >= u'0' && c <= u'9')
        return QStringLiteral("shuzi_") + c;
    if (c == u'-')
        return QStringLiteral("fuhao");
    if (c == u'.')
        return QStringLiteral("xiaoshudian");
    return std::nullopt;
}

QString AppTools::isLastContainShi(const QString &cityName)
{
    // Drops one trailing character at most: "北京市" becomes "北京".
    if (cityName.endsWith(u'市'))
        return cityName.chopped(1);
    return cityName;
}
