/*
 * Picks which menu rows appear, and in what order, from the opener's status and the version flag,
 * and maps a row to the key its title is looked up by.
 */
#include "control/MenuRows.h"

QList<MenuRows::Row> MenuRows::rowsFor(int status, bool showVersion)
{
    QList<Row> rows;
    // Holds `rows` by reference, so it also appends to the list assigned further down; the version
    // row lands wherever the call stands.
    const auto version = [&rows, showVersion] {
        if (showVersion)
            rows.append(Row::Version);
    };
    if (status == 1) {
        rows.append(Row::AddPurifier);
        version();
        rows.append(Row::Back);
        return rows;
    }
    rows = {Row::Rename, Row::DeleteMachine};
    if (status == 2) {
        rows.append(Row::StranierInfo);
    } else if (status == 3) {
        rows.append(Row::Timer);
    } else {
        // With status 4 and the version shown, the finished list has nine rows, from Rename to
        // Back.
        rows.append({Row::StranierInfo, Row::Timer});
    }
    rows.append({Row::ControlPurifier, Row::AddPurifier});
    version();
    rows.append({Row::MachineVersion, Row::Back});
    return rows;
}

QString MenuRows::titleKey(Row row)
{
    switch (row) {
    case Row::AddPurifier:
        return QStringLiteral("menu_title_add_purifier");
    case Row::Version:
        return QStringLiteral("menu_title_version");
    case Row::Back:
        return QStringLiteral("menu_title_back");
    case Row::Rename:
        return QStringLiteral("menu_title_rename");
    case Row::DeleteMachine:
        return QStringLiteral("menu_title_delete_machine");
    case Row::StranierInfo:
        return QStringLiteral("menu_title_stranier_info");
    case Row::Timer:
        return QStringLiteral("menu_title_timer");
    case Row::ControlPurifier:
        return QStringLiteral("menu_title_control_purifier");
    case Row::MachineVersion:
        return QStringLiteral("menu_machine_version");
    }
    // Reached only by a value outside the enum; with no default label, the compiler can warn about
    // a row left out above.
    return QString();
}
