#pragma once

#include <QString>

// The app's own data folder and its Documents folder inside it.
//
// Tests point the whole tree at a temporary folder with setPath().
class AppDataLocation
{
public:
    static QString path();
    static QString documents();
    // A folder inside the app's data folder, made when missing; it and the data folder are the
    // owner's alone (0700).
    static QString folder(const QString &name);

    // Tests: use this folder from now on (an empty path restores the default), once the writes
    // handed over for the old one are done.
    static void setPath(const QString &path);
};
