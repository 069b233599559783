#pragma once

#include "FuzzSupport.h"

#include "core/link/ReadJoiner.h"

// What a link's joiner makes of a stream cut into reads of 1 to `longest` bytes, the cuts picked by
// the seed: each message it hands on goes to `message` in order (pieces that never came whole are
// dropped), and no byte is lost or invented.
template<typename Message>
void joinReads(const QByteArray &stream, unsigned seed, int longest, Message message,
    qsizetype maxHeld = ReadJoiner::kMaxHeld)
{
    ReadJoiner joiner(maxHeld);
    QByteArray handedOn;
    unsigned state = seed * 2654435761u + 1;
    for (qsizetype at = 0; at < stream.size();) {
        state = state * 1103515245u + 12345u;
        const qsizetype length = qMin<qsizetype>(stream.size() - at, 1 + (state >> 16) % unsigned(longest));
        for (const ReadJoiner::Chunk &each : joiner.feed(stream.mid(at, length))) {
            expect(!each.bytes.isEmpty());
            handedOn += each.bytes;
            if (!each.isPiece)
                message(each.bytes);
        }
        at += length;
    }
    expect(handedOn + joiner.held() == stream);
}
