// Encoding a 32-byte network name and a 64-byte password into the data phase's lengths, beside the
// same bytes copied into a list of as many lengths (three a byte) without the CRCs and the ordering.
#include "RatioReporter.h"
#include "platform/ProvisioningCodec.h"

#include <QList>
#include <cstdio>

namespace {

const ProvisioningCodec::Input &input()
{
    static const ProvisioningCodec::Input in {
        QByteArray(32, 'n'), QByteArray(64, 'p'), {0xa4, 0x56, 0x02, 0x3c, 0x7e, 0x10}, {192, 168, 1, 20}};
    return in;
}

void encodeCopy(benchmark::State &state)
{
    const QByteArray bytes = input().ssid + input().password + QByteArray(15, '\0');
    for (auto _ : state) {
        QList<int> lengths;
        lengths.reserve(bytes.size() * 3);
        for (const char c : bytes)
            lengths.append({40 + quint8(c), 296, 40 + quint8(c)});
        benchmark::DoNotOptimize(lengths.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void encode(benchmark::State &state)
{
    const qint64 size = ProvisioningCodec::totalLength(input()) + 6;
    for (auto _ : state) {
        auto lengths = ProvisioningCodec::dataLengths(input());
        benchmark::DoNotOptimize(lengths->data());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

} // namespace

int main(int argc, char **argv)
{
    // An input the codec refuses would time nothing.
    const auto lengths = ProvisioningCodec::dataLengths(input());
    if (!lengths || lengths->size() < 3 * (input().ssid.size() + input().password.size())) {
        std::fprintf(stderr, "the codec gave no lengths for the input\n");
        return 1;
    }
    benchmark::RegisterBenchmark("encode/32+64/copy", encodeCopy);
    benchmark::RegisterBenchmark("encode/32+64/dataLengths", encode);
    RatioReporter reporter;
    reporter.addPair("encode/32+64/dataLengths", "encode/32+64/copy");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
