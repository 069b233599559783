// The replies the cloud-reply target leaves out are outside input too: the app configuration, the
// app version request, the firmware information of the control screen, the store lookup and the
// reverse geocoder.
// Whatever they hold, reading them must neither crash nor give a result that is not there.
#include "CloudFuzzApp.h"
#include "control/MachineVersionRequest.h"
#include "core/cloud/AppConfigurationService.h"
#include "core/cloud/CloudReply.h"
#include "core/cloud/DeleteMachineService.h"
#include "core/cloud/RequesVersionUpService.h"
#include "launch/MainLoadingViewController.h"
#include "platform/Geocoder.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

namespace {

void expect(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setUpCloudFuzzing();

    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto object = CloudReply::object(body)) {
        AppConfigurationService::create(nullptr, nullptr)->parseResponseResult(body, *object);
        RequesVersionUpService::create(QStringLiteral("1.0"), QStringLiteral("ios"), nullptr, nullptr)
            ->parseResponseResult(body, *object);
        DeleteMachineService::create(QStringLiteral("a"), QStringLiteral("m"), nullptr, nullptr)
            ->parseResponseResult(body, *object);
    }

    for (const int status : {200, 500}) {
        HttpClient::Result result;
        result.finished = true;
        result.status = status;
        result.body = body;
        const MachineVersionRequest::Reply reply = MachineVersionRequest::read(result);
        if (reply.kind != MachineVersionRequest::Reply::Kind::Apply)
            expect(reply.deivce.isEmpty());
    }

    MainLoadingViewController::storeVersion(body);

    QString error;
    const QList<Placemark> places = Geocoder::parseReply(body, &error);
    expect(places.size() <= 1);
    if (!places.isEmpty())
        expect(error.isEmpty());
    return 0;
}
