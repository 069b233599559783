#pragma once

#include "platform/Log.h"

#include <QCoreApplication>
#include <cstdlib>

// What every fuzz target needs: a failed expectation aborts, so libFuzzer keeps the input.
inline void expect(bool condition)
{
    if (!condition)
        std::abort();
}

// One application object for the whole run (timers, files and settings need it), and no log
// output: a run reads millions of inputs.
inline void fuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool quiet = (Log::setSink([](const QString &) {}), true);
    (void)quiet;
}
