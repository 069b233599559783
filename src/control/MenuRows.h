#pragma once

#include <QList>
#include <QString>

// The rows of the per-device menu, which depend on the screen that opened it (its `status`):
// 1 the device list, 2 the timer screen, 3 the filter-life screen, anything else (4 the control
// screen, 0 the screens that set nothing) the full purifier menu. The app version row is there only
// while the app may show its version.
class MenuRows
{
public:
    enum class Row {
        AddPurifier,
        Version,
        Back,
        Rename,
        DeleteMachine,
        StranierInfo,
        Timer,
        ControlPurifier,
        MachineVersion
    };

    static QList<Row> rowsFor(int status, bool showVersion);
    // The strings key of the row's title.
    static QString titleKey(Row row);

    static constexpr qreal kTop = 64;
    static constexpr qreal kHeight = 36;
    static constexpr qreal kWidth = 320;
};
