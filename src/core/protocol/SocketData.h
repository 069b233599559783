#pragma once

#include "core/protocol/DataTools.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

// A general fixed-width serializer: every entry of `map` names a field and its positions; buildPacket
// writes each field's value there on a canvas of `length` "0" characters, padding a short value with
// "0" and cutting a long one, and ends the text with "\n".
class SocketData
{
public:
    SocketData();
    explicit SocketData(const FieldMap &map);
    SocketData(const FieldMap &map, int len);
    virtual ~SocketData() = default;

    std::optional<QString> retention_1;
    std::optional<QString> retention_2;
    std::optional<QString> dataSource;
    std::optional<QString> dataPurpose;
    std::optional<QString> dataSerial;
    std::optional<QString> dataType;
    std::optional<QString> controlCMDType;
    std::optional<QString> controlCMD;
    std::optional<QString> apparatusType;
    std::optional<QString> apparatusSerial;
    std::optional<QString> uuid;

    FieldMap map;
    int length = 64;
    QString buildString;

    void buildPacket();
    void parsePacket(const QString &packet);

    static QString createRetention(int n);
    static QString createRetention(const QString &text, int n);
    static QString getFirstUp(const std::optional<QString> &text);

    virtual SocketData *getThis();

protected:
    using Getter = std::function<std::optional<QString>(const SocketData &)>;
    using GetterTable = QHash<QString, Getter>;

    // The getters a field name may reach, by name; subclasses extend their parent's table.
    virtual const GetterTable &getters() const;
    static const GetterTable &baseGetters();

private:
    // The value of a field: the getter named like the key, else "get" + the key with its first
    // letter upper-cased; absent when neither exists.
    std::optional<QString> valueFor(const QString &key) const;
};
