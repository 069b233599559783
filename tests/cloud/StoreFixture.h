#pragma once

#include "platform/AppDataLocation.h"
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
        AppDataLocation::setPath(QString());
        UserDefaults::setFilePath(QString());
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
