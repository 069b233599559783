// What the app holds of a list from the cloud, as its settings say in this environment (the bundle's
// defaults, the user file, PURIFIER_* variables): the largest reply body it reads. The whole-process
// benchmarks (bench/launch/scale.sh) offer only sizes whose list reply fits.
//   bench_list_bounds    prints "reply BYTES"
#include "platform/HttpClient.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("reply %lld\n", static_cast<long long>(HttpClient::maxReplyBytes()));
    return 0;
}
