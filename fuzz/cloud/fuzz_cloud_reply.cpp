// Cloud and weather replies are outside input: whatever a server sends, reading the envelope and
// every record out of it must neither crash nor let a reply count as what it is not.
#include "CloudFuzzApp.h"
#include "core/cloud/BaiDuWeatherService.h"
#include "core/cloud/BindMachineService.h"
#include "core/cloud/CloudReply.h"
#include "core/cloud/GetBindMachinesService.h"
#include "core/cloud/MachineVersionService.h"
#include "core/cloud/PM25DataService.h"
#include "core/cloud/RegisterAppService.h"
#include "core/cloud/ServerVersionInfoService.h"
#include "core/cloud/WeatherRealTimeService.h"
#include "core/cloud/WeatherService.h"
#include "core/model/Machine.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <cstdint>
#include <cstdlib>

namespace {

// Calling abort instead of assert keeps the check active in builds that define NDEBUG, and
// libFuzzer treats the abort as a crash and saves the input.
void expect(bool condition)
{
    if (!condition)
        std::abort();
}

// Ties the password and the short id to the length of the full id. The 16 characters
// "ZVAA00000001PASA" must give the password "PASA" (characters 12 to 15) and the short id
// "ZVAA00000001"; with the last character gone there must be no password, though the short id
// stays the same. An id of 11 characters or fewer is its own short id.
void checkMachine(const MachinePtr &m)
{
    // A reply that yields no machine is a valid result, so null passes.
    if (!m)
        return;
    expect(m->machineUUID().has_value());
    const QString id = *m->machineUUID();
    expect(m->pass().has_value() == (id.size() > 15));
    if (m->pass())
        expect(*m->pass() == id.mid(12, 4));
    expect(*m->getMachineID12() == (id.size() > 11 ? id.left(12) : id));
}

// Holds the outcome and the code together: a success code may only come with Success, and an
// unreadable reply must carry -1.
void checkVerdict(const CloudReply::Verdict &v)
{
    switch (v.outcome) {
    case CloudReply::Outcome::Success:
        expect(CloudReply::isSuccessCode(v.code));
        break;
    case CloudReply::Outcome::Failure:
        expect(!CloudReply::isSuccessCode(v.code));
        break;
    case CloudReply::Outcome::Unreadable:
        expect(v.code == -1);
        break;
    }
}

// Every service reads the same reply; none of them may be hurt by it.
void parseWithEveryService(const QByteArray &text, const QJsonObject &object)
{
    // Each service is made afresh for every input, so nothing read from one reply can carry over
    // into the next.
    auto list = GetBindMachinesService::create(QStringLiteral("a"), nullptr, nullptr);
    list->parseResponseResult(text, object);
    if (list->machines())
        for (const MachinePtr &m : *list->machines())
            checkMachine(m);

    auto bind = BindMachineService::create(
        QStringLiteral("a"), QStringLiteral("b"), std::nullopt, nullptr, nullptr);
    bind->parseResponseResult(text, object);
    checkMachine(bind->machine());

    RegisterAppService::create(QStringLiteral("p"), nullptr, nullptr)->parseResponseResult(text, object);
    ServerVersionInfoService::create(nullptr, nullptr)->parseResponseResult(text, object);
    MachineVersionService::create(QStringLiteral("m"), nullptr, nullptr)->parseResponseResult(text, object);

    auto pm25 = PM25DataService::create(QStringLiteral("c"), nullptr, nullptr);
    pm25->parseResponseResult(text, object);
    // The data must exist and hold "city" whatever the reply says, even when the object is empty.
    expect(pm25->respData() && pm25->respData()->contains(QStringLiteral("city")));

    BaiDuWeatherService::create(QStringLiteral("c"), nullptr, nullptr)->parseResponseResult(text, object);
    WeatherRealTimeService::create(1, nullptr, nullptr)->parseResponseResult(text, object);
    WeatherService::create(1, nullptr, nullptr)->parseResponseResult(text, object);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Has to come before any service is created; its objects are static, so later inputs reuse
    // them.
    setUpCloudFuzzing();

    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const CloudReply::Verdict verdict = CloudReply::read(body);
    checkVerdict(verdict);
    const auto object = CloudReply::object(body);
    // The check runs one way only: a readable verdict needs an object equal to its envelope, while
    // an object may parse and the verdict still be Unreadable.
    if (verdict.outcome != CloudReply::Outcome::Unreadable)
        expect(object.has_value() && *object == verdict.envelope);
    // The outcome is not consulted here, so the services also meet failures and unreadable
    // envelopes, as long as the body parses as an object.
    if (object)
        parseWithEveryService(body, *object);
    return 0;
}
