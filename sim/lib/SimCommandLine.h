#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class SimServer;

// The command line of purifier-sim. Two forms:
//   purifier-sim [--http-port N] [--relay-port N] [--seed FILE] [--state FILE] [state and behaviour options]
//       serves; the options set the simulation up before it listens (see --help).
//   purifier-sim --control PORT ACTION [NAME=VALUE ...]
//       asks a running simulation on 127.0.0.1:PORT to do ACTION through its admin endpoint
//       (AdminApi.h), e.g. "--control 8080 offline id=ZVAB12345678PASS" or "--control 8080 drop-links".
class SimCommandLine
{
public:
    // Parses the arguments (the program name first). False with a message for the user.
    bool parse(const QStringList &arguments, QString *error);
    // Applies the state and behaviour options to a simulation that has not started yet.
    bool apply(SimServer &sim, QString *error) const;

    bool helpRequested = false;
    QString helpText;
    quint16 httpPort = 8080;
    quint16 relayPort = 8000;
    // The admin request of the control form; empty when serving.
    QUrl controlUrl;
    // Where the state is kept (--state); empty: nowhere.
    QString stateFile;

private:
    QStringList m_arguments;
};
