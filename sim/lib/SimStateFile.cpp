/*
 * Keeps a seed file in step with the simulation by comparing a fresh JSON snapshot with the bytes
 * last written, so an unchanged state costs no disk write.
 */
#include "SimStateFile.h"

#include "SimSeed.h"
#include "SimServer.h"
#include "platform/Log.h"

#include <QJsonDocument>
#include <QSaveFile>

SimStateFile::SimStateFile(SimServer *sim, const QString &path, QObject *parent)
    : QObject(parent)
    , m_sim(sim)
    , m_path(path)
{
    m_check.setInterval(kCheckMs);
    connect(&m_check, &QTimer::timeout, this, &SimStateFile::save);
}

void SimStateFile::follow()
{
    m_check.start();
}

bool SimStateFile::save()
{
    const QByteArray state = QJsonDocument(SimSeed::snapshot(*m_sim)).toJson(QJsonDocument::Indented);
    if (state == m_written)
        return true;
    QSaveFile file(m_path);
    // QSaveFile replaces m_path only in commit(), so a failure leaves the previous file whole;
    // m_written stays unchanged too, and the next check tries again.
    if (!file.open(QIODevice::WriteOnly) || file.write(state) != state.size() || !file.commit()) {
        Log::write(QStringLiteral("sim: cannot keep the state in %1: %2").arg(m_path, file.errorString()));
        return false;
    }
    m_written = state;
    return true;
}
