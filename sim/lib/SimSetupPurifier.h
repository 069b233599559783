#pragma once

#include "ProvisioningDecoder.h"
#include "SimUdpEndpoint.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QUdpSocket;
class SimServer;

// A purifier in its set-up mode, on a loopback address of its own. It knows nothing of the app but what
// one-touch provisioning tells it: it listens for the provisioning datagrams, decodes the network's name
// and password from their lengths alone, and then, as a module that has joined the network does,
// answers the phone's reply port 30 times, and on the simulated home network (SimLan.h, its endpoint on
// its own address) reports progress ("P107") and announces itself ("P106") to the phone's address it
// decoded, until an acknowledgement ("P002") names it. Joining also brings it online at the cloud, so
// the relay shows it to the app once it is bound.
//
// A refusal makes it fail the way real ones do: WrongPassword decodes but is turned away by the
// network (nothing follows); Silent never hears anything; NeverJoins reports progress but never joins.
class SimSetupPurifier : public QObject
{
    Q_OBJECT

public:
    enum class Refusal { None, WrongPassword, Silent, NeverJoins };
    enum class State { Listening, Decoded, Joined, Acknowledged };

    struct Ports
    {
        quint16 provisioning = 7001; // where it hears the provisioning datagrams
        quint16 reply = 18266;       // the phone's port for the 11-byte replies
    };

    // The purifier is known to the cloud (offline) from the start, so the app can bind it once it joins.
    SimSetupPurifier(SimServer *server, const QString &machineId, const QString &address, QObject *parent = nullptr);
    ~SimSetupPurifier() override;

    // Port 0 in ports.provisioning takes any free one (see provisioningPort()).
    bool start(const Ports &ports);
    void stop();

    QString machineId() const { return m_machineId; }
    QString address() const { return m_address; }
    State state() const { return m_state; }
    quint16 provisioningPort() const;
    Refusal refusal = Refusal::None;
    // The only network it joins; empty: any.
    QString networkName;
    // Its station MAC in the replies: 6 bytes.
    QByteArray mac;

    // What it decoded (the password is kept for tests to compare, never logged).
    std::optional<ProvisioningDecoder::Message> decoded() const { return m_decoded; }
    int announcementsSent() const { return m_announcements; }

    static bool parseRefusal(const QString &text, Refusal *refusal);
    static QString refusalName(Refusal refusal);

Q_SIGNALS:
    void stateChanged(SimSetupPurifier::State state);

private:
    void readProvisioning();
    void acknowledged(const SimUdpEndpoint::Datagram &datagram);
    void decodedMessage(const ProvisioningDecoder::Message &message);
    void join();
    void sendReply();
    void announce();
    void sendToApp(const QString &code, const QString &payload = QString());
    void setState(State state);
    QString phoneAddress() const;

    SimServer *m_server;
    QString m_machineId;
    QString m_address;
    Ports m_ports;
    QUdpSocket *m_provisioning = nullptr;
    QPointer<SimUdpEndpoint> m_endpoint;
    ProvisioningDecoder m_decoder;
    std::optional<ProvisioningDecoder::Message> m_decoded;
    State m_state = State::Listening;
    int m_repliesSent = 0;
    int m_announcements = 0;
    QTimer m_replyTimer;
    QTimer m_announceTimer;
};
