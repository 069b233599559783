#pragma once

#include "core/protocol/BaseData.h"

// A received status record: the header as BaseData reads it, and the status fields when the text is
// long enough to hold them (otherwise they stay absent).
class CommandData : public BaseData
{
public:
    static constexpr qsizetype STATUS_LENGTH = 124;

    CommandData() = default;
    explicit CommandData(const QString &source);

    std::optional<QString> powerStatus;
    std::optional<QString> model;
    std::optional<QString> winLevel;
    std::optional<QString> airQuality;
    std::optional<QString> ion;
    std::optional<QString> voiceToast; // no position carries it: always absent
    std::optional<QString> temperature;
    std::optional<QString> shidu;
    std::optional<QString> particle;
    std::optional<QString> ppm;
    std::optional<QString> brightness;
    std::optional<QString> heap;
    std::optional<QString> pre;
    std::optional<QString> liveness;
    std::optional<QString> timerOpen; // always absent
    std::optional<QString> timerClose;
    std::optional<QString> tvocAlert;
    std::optional<QString> klAlert; // always absent
    std::optional<QString> airQualityValue;
    std::optional<QString> babyLock;
};
