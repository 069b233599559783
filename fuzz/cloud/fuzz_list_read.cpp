// The cloud's list reply is outside input, read in one pass where it has the plain shape. Whatever
// a server sends, that reading must agree with the document's: the same verdict, the same
// purifiers field by field (absent, null and "" told apart) and the same lines in the same order;
// a reply it gives up must leave nothing behind.
//
// The first byte picks what the rest is: a whole reply, or the records of a successful list.
#include "CloudFuzzApp.h"
#include "FuzzSupport.h"
#include "core/cloud/CloudReply.h"
#include "core/cloud/GetBindMachinesService.h"
#include "core/model/Machine.h"
#include "platform/Log.h"

#include <cstdint>

namespace {

bool same(const QString &a, const QString &b)
{
    return a == b && a.isNull() == b.isNull();
}

bool same(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}

bool same(const Machine &a, const Machine &b)
{
    return same(a.machineUUID(), b.machineUUID()) && same(a.pass(), b.pass()) && same(a.name(), b.name())
        && same(a.ip(), b.ip()) && same(a.machineModel(), b.machineModel()) && same(a.loc(), b.loc())
        && same(a.wifiVer(), b.wifiVer()) && same(a.icVer(), b.icVer()) && same(a.upState(), b.upState())
        && same(a.lastWifiVer(), b.lastWifiVer()) && same(a.lastIcVer(), b.lastIcVer())
        && same(a.icon(), b.icon()) && same(a.machineState(), b.machineState()) && a.isBind() == b.isBind();
}

bool same(const MachineListPtr &a, const MachineListPtr &b)
{
    if (!a || !b)
        return !a && !b;
    if (a->size() != b->size())
        return false;
    for (qsizetype i = 0; i < a->size(); ++i) {
        if (!same(*a->at(i), *b->at(i)))
            return false;
    }
    return true;
}

QStringList &lines()
{
    static QStringList kept;
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setUpCloudFuzzing();
    if (size == 0)
        return 0;
    QByteArray body(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    if (data[0] & 1)
        body = "{\"c\":0,\"d\":{\"list\":[" + body + "]},\"m\":\"\"}";

    Log::setSink([](const QString &line) { lines().append(line); });
    lines().clear();
    const CloudReply::Verdict verdict = CloudReply::read(body);
    auto document = GetBindMachinesService::create(QStringLiteral("a"), nullptr, nullptr);
    if (verdict.outcome == CloudReply::Outcome::Success)
        document->takeResponseResult(QByteArray(), verdict.envelope);
    const QStringList documentLines = std::exchange(lines(), {});

    auto onePass = GetBindMachinesService::create(QStringLiteral("a"), nullptr, nullptr);
    if (onePass->takeSuccessBytes(body)) {
        expect(verdict.outcome == CloudReply::Outcome::Success);
        expect(lines().isEmpty());
        onePass->logTakenBytes();
        expect(onePass->machines() != nullptr);
        expect(same(onePass->machines(), document->machines()));
        expect(lines() == documentLines);
    } else {
        expect(!onePass->machines());
        expect(lines().isEmpty());
    }
    Log::setSink([](const QString &) {});
    return 0;
}
