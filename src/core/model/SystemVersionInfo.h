#pragma once

#include "core/model/ModelTypes.h"

#include <QJsonValue>
#include <QString>
#include <optional>

// The newest app version the cloud knows of.
class SystemVersionInfo
{
public:
    // Always a record: without an object its texts stay unset, with one they are read ("" when
    // missing).
    static SystemVersionInfoPtr systemVersionInfoWithDictionay(const QJsonValue &value);

    const std::optional<QString> &os() const { return m_os; }
    void setOs(const std::optional<QString> &os) { m_os = os; }
    const std::optional<QString> &versionCode() const { return m_versionCode; }
    void setVersionCode(const std::optional<QString> &versionCode) { m_versionCode = versionCode; }
    const std::optional<QString> &mDescription() const { return m_mDescription; }
    void setMDescription(const std::optional<QString> &description) { m_mDescription = description; }
    const std::optional<QString> &downloadPath() const { return m_downloadPath; }
    void setDownloadPath(const std::optional<QString> &path) { m_downloadPath = path; }
    int bindSize() const { return m_bindSize; }
    void setBindSize(int bindSize) { m_bindSize = bindSize; }

private:
    std::optional<QString> m_os;
    std::optional<QString> m_versionCode;
    std::optional<QString> m_mDescription;
    std::optional<QString> m_downloadPath;
    int m_bindSize = 0;
};
