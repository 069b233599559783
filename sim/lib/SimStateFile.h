#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class SimServer;

// The simulation's state kept in a file, so that a simulation started again goes on where the last
// one stopped (the demo's binds, deletions and purifier settings survive a restart). The file is a
// seed (SimSeed.h): written, atomically, within a second of a change and when asked; the program
// reads it in place of its first seed when it exists (purifier-sim --state).
class SimStateFile : public QObject
{
    Q_OBJECT

public:
    SimStateFile(SimServer *sim, const QString &path, QObject *parent = nullptr);

    // How often the state is compared with what the file holds.
    static constexpr int kCheckMs = 1000;

    // From now on the file follows the state.
    void follow();
    // Writes the state when it differs from what the file holds; false (logged) when it cannot.
    bool save();

private:
    SimServer *m_sim;
    QString m_path;
    QByteArray m_written;
    QTimer m_check;
};
