#pragma once

#include <QString>

// Loopback addresses and ports for the simulated peers of one suite or benchmark, chosen when it runs.
// The demo's purifiers hold fixed ports on fixed addresses of 127.0.0.0/24 (sim/demo-seed.json), and
// another run of the same suites may be going on at the same time: an address taken here lies
// outside that block, at random, and is one that this process has not been given before.
namespace FreeLoopback {

// An address of 127.0.0.0/8 outside 127.0.0.0/24 that takes a UDP socket and a TCP listener; empty
// where the system routes no more of 127.0.0.0/8 than 127.0.0.1 to loopback.
QString address();
// A UDP port that is free on the address now (it stays free until someone else takes it).
quint16 udpPort(const QString &address = QStringLiteral("127.0.0.1"));

} // namespace FreeLoopback
