#pragma once

#include <QString>
#include <optional>

// A received packet's header, split by position. The text is trusted for nothing: neither the "$0"
// mark nor the line feed is checked, and a text holding several packets yields the first one's header.
// Every field stays absent when the text is shorter than a header.
class BaseData
{
public:
    static constexpr qsizetype HEADER_LENGTH = 64;
    // Where the fields that say what a packet reports stand in its header.
    static constexpr qsizetype CONTROL_CMD_TYPE_AT = 12;
    static constexpr qsizetype CONTROL_CMD_AT = 13;
    static constexpr qsizetype CONTROL_CMD_LENGTH = 3;
    static constexpr qsizetype MACHINE_ID_AT = 16;
    static constexpr qsizetype MACHINE_ID_LENGTH = 16;

    BaseData() = default;
    explicit BaseData(const QString &source);
    virtual ~BaseData() = default;

    std::optional<QString> retention_1;
    std::optional<QString> retention_2;
    std::optional<QString> dataSource;
    std::optional<QString> dataPurpose;
    std::optional<QString> dataSerial;
    std::optional<QString> dataType;
    std::optional<QString> controlCMDType;
    std::optional<QString> controlCMD;
    std::optional<QString> machineId;
    std::optional<QString> appId;
};
