#pragma once

#include "platform/AppDataLocation.h"
#include "platform/DiskWriter.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>

// Points the app's data folder and user defaults at a fresh temporary folder for one test.
class StoreFixture
{
public:
    StoreFixture()
    {
        AppDataLocation::setPath(m_dir.path());
        UserDefaults::setFilePath(m_dir.path() + QStringLiteral("/userdefaults.ini"));
    }
    ~StoreFixture()
    {
        // What the test handed to the disk writer lands in this folder, not in a later test's or in
        // one already removed.
        DiskWriter::drain();
        AppDataLocation::setPath(QString());
        UserDefaults::setFilePath(QString());
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
