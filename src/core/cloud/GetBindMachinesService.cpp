#include "core/cloud/GetBindMachinesService.h"

#include "core/cloud/ListReplyReader.h"
#include "core/model/Machine.h"

#include "platform/Log.h"

#include <QJsonArray>
#include <algorithm>

std::shared_ptr<GetBindMachinesService> GetBindMachinesService::create(
    const QString &appId, OnSuccess onSuccess, ErrorBlock onError)
{
    std::shared_ptr<GetBindMachinesService> s(new GetBindMachinesService);
    s->m_appId = appId;
    s->setUp(s.get(), cloudBaseUrl() + QStringLiteral("/zever/user/getApparatus.do?"),
        typed<GetBindMachinesService>(std::move(onSuccess)), std::move(onError));
    return s;
}

std::optional<RequestParams> GetBindMachinesService::buildRequestParams()
{
    return RequestParams {{QStringLiteral("u"), m_appId}};
}

void GetBindMachinesService::parseResponseResult(const QByteArray &text, const QJsonObject &jsonObject)
{
    takeResponseResult(text, jsonObject);
}

void GetBindMachinesService::takeResponseResult(const QByteArray &, QJsonObject jsonObject)
{
    // Each part is taken out of the one before and that one let go, so that the list is held by
    // nothing but `elements`: freeing a record then frees it, and no write copies the list.
    auto d = data(jsonObject);
    jsonObject = QJsonObject();
    if (!d)
        return;
    QJsonValue list = d->take(QStringLiteral("list"));
    d.reset();
    if (!list.isArray())
        return;
    QJsonArray elements = list.toArray();
    list = QJsonValue();
    auto machines = std::make_shared<MachineList>();
    machines->reserve(elements.size());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        // The record goes with this copy of it: the document (several times the size of what is
        // built from it) shrinks as the purifiers grow.
        const QJsonValue record = elements.at(i);
        elements.replace(i, QJsonValue());
        if (record.isObject() && !namesPurifier(record.toObject())) {
            logSkipped(i);
            continue;
        }
        if (MachinePtr machine = Machine::machineWithDictionay(record))
            machines->append(machine);
    }
    m_machines = machines;
}

bool GetBindMachinesService::takeSuccessBytes(const QByteArray &body)
{
    auto machines = std::make_shared<MachineList>();
    QList<qsizetype> skipped;
    const bool read = ListReplyReader::read(body, [&](Machine::CloudFields &&fields, bool idIsText) {
        if (idIsText && namesPurifier(fields[Machine::Uc]))
            machines->append(Machine::machineWithFields(std::move(fields)));
        else
            skipped.append(machines->size() + skipped.size());
    });
    if (!read)
        return false;
    m_machines = std::move(machines);
    m_skipped = std::move(skipped);
    return true;
}

void GetBindMachinesService::logTakenBytes()
{
    // In list order, as the records are built from the document.
    const QList<qsizetype> skipped = std::exchange(m_skipped, {});
    const qsizetype records = (m_machines ? m_machines->size() : 0) + skipped.size();
    qsizetype nextSkip = 0;
    qsizetype nextMachine = 0;
    for (qsizetype i = 0; i < records; ++i) {
        if (nextSkip < skipped.size() && skipped.at(nextSkip) == i) {
            logSkipped(i);
            ++nextSkip;
        } else {
            m_machines->at(nextMachine++)->logCloudRead();
        }
    }
}

void GetBindMachinesService::logSkipped(qsizetype record)
{
    Log::warn(QStringLiteral("bound list: record %1 skipped, its \"uc\" is no id of 12 letters and digits")
                  .arg(record));
}

bool GetBindMachinesService::namesPurifier(const QJsonObject &record)
{
    const QJsonValue uc = record.value(QLatin1StringView("uc"));
    return uc.isString() && namesPurifier(uc.toString());
}

bool GetBindMachinesService::namesPurifier(const QString &id)
{
    // The list is merged into the local store for good: a record whose id is a number or no
    // purifier's id would become a permanent row that nothing can reach.
    // Exactly 12 ASCII letters and digits: nothing after them, not even a line end.
    return id.size() == 12 && std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        return c.unicode() < 0x80 && c.isLetterOrNumber();
    });
}
