#pragma once

#include <QObject>
#include <QString>
#include <optional>

// Change notices about whether the network, and so a public host, can be reached.
//
// Built on QNetworkInformation (the networkmanager backend, else glib). Without any backend the
// network counts as reachable: a desktop with no monitor is not offline. The backend (its plugins
// and the system bus) loads only after the app's first frame; until it answers, the network is
// taken as reachable, and its first answer is a notice only where reachable and not reachable
// differ (cellular where Wi-Fi was assumed is no change). Bursts of system notices collapse into one.
class Reachability : public QObject
{
    Q_OBJECT

public:
    enum NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

    explicit Reachability(const QString &hostName, QObject *parent = nullptr);
    ~Reachability() override;

    QString hostName() const { return m_hostName; }

    // Notices start; the first, with the status at that moment, follows from the event loop.
    bool startNotifier();
    void stopNotifier();
    bool isNotifying() const { return m_notifying; }

    NetworkStatus currentReachabilityStatus() const;

    // Tests and the demo: a status every monitor reports until cleared; running monitors are told.
    static void setStatusOverride(std::optional<NetworkStatus> status);
    // Tests: a network backend that answers this status in place of the system's, loaded (as the
    // system's is) only once a monitor watches it; setting it starts it unloaded again.
    static void setBackendStandIn(std::optional<NetworkStatus> status);

Q_SIGNALS:
    void reachabilityChanged(Reachability *monitor);

private:
    void scheduleNotice();
    void watchBackend();

    QString m_hostName;
    bool m_notifying = false;
    bool m_noticePending = false;
    // The status the last notice reported, none before the first.
    std::optional<NetworkStatus> m_reported;
};
