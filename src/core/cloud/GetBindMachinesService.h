#pragma once

#include "core/cloud/HttpInterface.h"
#include "core/model/ModelTypes.h"

// The purifiers the cloud has bound to the app.
class GetBindMachinesService : public HttpInterface, public HttpInterfaceDelegate
{
public:
    using OnSuccess = std::function<void(const std::shared_ptr<GetBindMachinesService> &, const QString &)>;
    static std::shared_ptr<GetBindMachinesService> create(
        const QString &appId, OnSuccess onSuccess, ErrorBlock onError);

    const QString &appId() const { return m_appId; }
    // In reply order, without the records whose "uc" is no identity of 12 letters and digits
    // (each skip is logged); empty for an empty list, unset when the reply had no list.
    const MachineListPtr &machines() const { return m_machines; }
    // The same, handed over: the service keeps none of it, so that its holder decides how long the
    // purifiers live.
    MachineListPtr takeMachines() { return std::exchange(m_machines, nullptr); }

    std::optional<RequestParams> buildRequestParams() override;
    // The list is read from its document alone: its bytes are as long as the list.
    bool readsResponseText() const override { return false; }
    void parseResponseResult(const QByteArray &text, const QJsonObject &jsonObject) override;
    // Frees each record of the list once its purifier is built.
    void takeResponseResult(const QByteArray &text, QJsonObject jsonObject) override;
    // A list reply of the plain shape, read in one pass (ListReplyReader): the same purifiers,
    // skips and lines as takeResponseResult gives, with no document made of the list.
    bool takeSuccessBytes(const QByteArray &body) override;
    void logTakenBytes() override;

private:
    GetBindMachinesService() = default;
    // Whether the record's "uc" is a purifier's identity: text of 12 letters and digits.
    static bool namesPurifier(const QJsonObject &record);
    static bool namesPurifier(const QString &id);
    static void logSkipped(qsizetype record);
    QString m_appId;
    MachineListPtr m_machines;
    // The records skipped by the one-pass read, by their place in the list, until their lines
    // are written.
    QList<qsizetype> m_skipped;
};
