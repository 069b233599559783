#pragma once

#include <QAnyStringView>
#include <QString>
#include <QStringView>
#include <optional>

// The last state the relay reported for each purifier (by the 12 characters of its id that
// identify it), for every screen of this run. Only the screen on top receives a packet: the device
// list learns from here what it could not see itself, such as the offline state that made a
// control screen above it leave.
class ReportedStates
{
public:
    struct Report
    {
        // Parts of the text read: valid as long as it is.
        QStringView machineId;
        QStringView state;
    };
    // The purifier id and the state of a packet's text that is a state the server reports (family
    // "S" in a whole header), as BaseData reads them, without the rest of the header (a relay
    // message names every purifier of the app): the only packets whose state the list shows. None
    // for any other text: a purifier's own packet with such a code ("A000") is no report of its
    // state, and the relay may still hold it online.
    static std::optional<Report> serverReport(const QString &text);
    // Records the state of a packet's text that is a server report; any other text changes nothing.
    static void recordPacket(const QString &text);
    // "444" (upgrade done) is kept as online. An id shorter than 12 characters is ignored.
    static void record(QStringView machineId, QStringView state);
    // The last state reported for the purifier of that id, none when nothing was.
    static std::optional<QString> stateOf(const std::optional<QString> &machineId);
    // A relay link that has just (re)connected or closed vouches for nobody.
    static void forget();

    // The state as a text: for each of the states the relay reports one text that every holder
    // shares (a purifier's row, the record here), any other state a text of its own.
    static QString stateText(QAnyStringView state);
};
