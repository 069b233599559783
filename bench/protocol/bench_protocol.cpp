/*
 * Times parsing a status record and building a command packet, each beside a plain copy of the
 * text involved. The inputs are made once as globals, outside the timed loops. Main checks that
 * they read back correctly, registers the benchmarks, pairs each with its copy by name and hands
 * the run to the reporter that prints the ratios.
 */
#include "RatioReporter.h"
#include "core/protocol/BaseData.h"
#include "core/protocol/CommandData.h"
#include "core/protocol/CommandService.h"
#include "platform/Log.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Globals in one source file are initialised from top to bottom, so these two must stay above the
// record and the packet built from them.
const QString appId = QStringLiteral("0123456789abcdef0123456789ABCDEF");
const QString machineId = QStringLiteral("ZVAB12345678PASS");

// A status record as a purifier sends it: 124 characters and the line feed.
const QString statusRecord = QStringLiteral("$0MA0000T000A101") + machineId + appId
    + QStringLiteral("123041200087450000023000035000000120030000000080007000600130\n");

const QString commandPacket = CommandService::test_buildCmdData(appId, machineId, QStringLiteral("011"));

// The floor for any parse or build: a fresh copy of the packet's characters.
void copyOf(benchmark::State &state, const QString &text)
{
    for (auto _ : state) {
        // Built from pointer and length to force a real allocation and copy. Copying the QString
        // itself would only share its data and make the baseline far too cheap.
        QString copy(text.constData(), text.size());
        benchmark::DoNotOptimize(copy.constData());
        // Makes the compiler treat the copied characters as read, so it cannot drop the writes.
        benchmark::ClobberMemory();
    }
}

void parseCopy(benchmark::State &state)
{
    copyOf(state, statusRecord);
}

void parseHeader(benchmark::State &state)
{
    for (auto _ : state) {
        // Constructed inside the loop, so each iteration pays for a full parse and for the
        // object's destruction.
        BaseData data(statusRecord);
        benchmark::DoNotOptimize(data.appId);
    }
}

// Includes the two log lines the parser writes, masked and handed to a sink that drops them.
void parseStatusRecord(benchmark::State &state)
{
    for (auto _ : state) {
        CommandData data(statusRecord);
        benchmark::DoNotOptimize(data.timerClose);
    }
}

void buildCopy(benchmark::State &state)
{
    copyOf(state, commandPacket);
}

void buildCommand(benchmark::State &state)
{
    // Made before the loop to keep its construction out of the timing.
    const QString code = QStringLiteral("011");
    for (auto _ : state) {
        QString packet = CommandService::test_buildCmdData(appId, machineId, code);
        benchmark::DoNotOptimize(packet.constData());
    }
}

void buildCommandSerialized(benchmark::State &state)
{
    const QString code = QStringLiteral("011");
    for (auto _ : state) {
        QString packet = CommandService::buildCmdData(appId, machineId, code);
        benchmark::DoNotOptimize(packet.constData());
    }
}

} // namespace

int main(int argc, char **argv)
{
    Log::setSink([](const QString &) {});
    // A parse or a build that gave nothing would time nothing.
    if (BaseData(statusRecord).appId != appId || CommandData(statusRecord).machineId != machineId
        || !CommandService::buildCmdData(appId, machineId, QStringLiteral("011")).contains(machineId)
        || !commandPacket.contains(machineId)) {
        std::fprintf(stderr, "the status record or the command does not read back as made\n");
        return 1;
    }

    benchmark::RegisterBenchmark("parse/A101/copy", parseCopy);
    benchmark::RegisterBenchmark("parse/A101/BaseData", parseHeader);
    benchmark::RegisterBenchmark("parse/A101/CommandData", parseStatusRecord);
    benchmark::RegisterBenchmark("build/A011/copy", buildCopy);
    benchmark::RegisterBenchmark("build/A011/test_buildCmdData", buildCommand);
    benchmark::RegisterBenchmark("build/A011/buildCmdData", buildCommandSerialized);

    RatioReporter reporter;
    // Both names must match the registered strings exactly: a pair with an unknown name is left
    // out of the table without a message.
    reporter.addPair("parse/A101/BaseData", "parse/A101/copy");
    reporter.addPair("parse/A101/CommandData", "parse/A101/copy");
    reporter.addPair("build/A011/test_buildCmdData", "build/A011/copy");
    reporter.addPair("build/A011/buildCmdData", "build/A011/copy");

    // Removes the flags it recognises from argv, so whatever remains for the next check is a
    // mistake.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
