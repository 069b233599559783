/*
 * Turns the program's arguments into either settings for a simulation to serve or the URL of an
 * admin request to one already running. parse() comes first: it checks the words, fills the public
 * fields and keeps the arguments. apply() then parses the kept arguments again and passes the
 * options to the SimServer. It works in a fixed order, from time scale and ports through the seed
 * to added purifiers and then the options that name a purifier, since those need the purifier to
 * exist. Both stop at the first error and leave a message for the user.
 */
#include "SimCommandLine.h"

#include "SimLan.h"
#include "SimServer.h"
#include "platform/TimeSource.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QUrlQuery>

namespace {

// The two port options carry a default, so value() gives parse() a number to check even when the
// user leaves them out. The options below have none: their value is empty unless given.
const QCommandLineOption kHttpPort(QStringLiteral("http-port"),
    QStringLiteral("HTTP port (0: any free port)."), QStringLiteral("port"), QStringLiteral("8080"));
const QCommandLineOption kRelayPort(QStringLiteral("relay-port"),
    QStringLiteral("Relay port (0: any free port)."), QStringLiteral("port"), QStringLiteral("8000"));
const QCommandLineOption kSeed(
    QStringLiteral("seed"), QStringLiteral("JSON seed file."), QStringLiteral("file"));
const QCommandLineOption kState(QStringLiteral("state"),
    QStringLiteral("Keeps the state in this file: read in place of --seed when it exists, written as it "
                   "changes and on exit."),
    QStringLiteral("file"));
const QCommandLineOption kAdd(
    QStringLiteral("add"), QStringLiteral("Adds a purifier (repeatable)."), QStringLiteral("id[:loca]"));
const QCommandLineOption kBind(QStringLiteral("bind"),
    QStringLiteral("Binds a purifier to an app id, or to a phone with phone:ID, or to every app with *."),
    QStringLiteral("id=app"));
const QCommandLineOption kOffline(QStringLiteral("offline"),
    QStringLiteral("The purifier starts offline (repeatable)."), QStringLiteral("id"));
const QCommandLineOption kFailBinds(QStringLiteral("fail-binds"),
    QStringLiteral("The next N binds answer CODE (default 12)."), QStringLiteral("N[:CODE]"));
const QCommandLineOption kUpdateFails(QStringLiteral("update-fails"),
    QStringLiteral("The purifier's firmware update fails (repeatable)."), QStringLiteral("id"));
const QCommandLineOption kFirmware(QStringLiteral("firmware"),
    QStringLiteral("A newer controller firmware for the purifier."), QStringLiteral("id=version"));
const QCommandLineOption kAqi(
    QStringLiteral("aqi"), QStringLiteral("A city's outdoor AQI (repeatable)."), QStringLiteral("city=N"));
const QCommandLineOption kLoca(
    QStringLiteral("loca"), QStringLiteral("A purifier's location (repeatable)."), QStringLiteral("id=text"));
const QCommandLineOption kHttpDelay(
    QStringLiteral("http-delay"), QStringLiteral("Delay of every HTTP reply."), QStringLiteral("ms"));
const QCommandLineOption kRelayDelay(
    QStringLiteral("relay-delay"), QStringLiteral("Delay of every purifier answer."), QStringLiteral("ms"));
const QCommandLineOption kWithholdHttp(
    QStringLiteral("withhold-http"), QStringLiteral("Never answer HTTP requests."));
const QCommandLineOption kWithholdRelay(
    QStringLiteral("withhold-relay"), QStringLiteral("Never send purifier answers."));
const QCommandLineOption kBareAnswers(
    QStringLiteral("bare-answers"), QStringLiteral("Purifier answers as bare packet text."));
const QCommandLineOption kTimeScale(QStringLiteral("time-scale"),
    QStringLiteral("Scale of every fixed interval (timer minutes, update time, delays)."),
    QStringLiteral("factor"));
const QCommandLineOption kSetupPorts(QStringLiteral("setup-ports"),
    QStringLiteral(
        "Ports of the set-up purifiers: provisioning datagrams and the phone's reply port (default "
        "7001:18266); they report on the home network's port (--lan-port)."),
    QStringLiteral("p:r"));
const QCommandLineOption kLanPort(QStringLiteral("lan-port"),
    QStringLiteral(
        "UDP port of the home network the seed's \"lan\" purifiers answer discovery on (default 2525)."),
    QStringLiteral("port"));
const QCommandLineOption kControl(QStringLiteral("control"),
    QStringLiteral("Sends ACTION [NAME=VALUE ...] to the admin endpoint of a running simulation."),
    QStringLiteral("http-port"));

bool parsePort(const QString &text, quint16 *port)
{
    // toUInt() clears ok for an empty text, a sign of minus or anything else that is not a number.
    // The range is checked before the cast, as 65536 would otherwise wrap round to 0, which means
    // "any free port". On failure *port keeps its old value.
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    *port = quint16(value);
    return true;
}

// "a=b" or "a:b" into its two sides; false without the separator.
bool split(const QString &text, QChar separator, QString *left, QString *right)
{
    // Only the first separator counts, so "a=b=c" gives "a" and "b=c". A separator in first place
    // is refused, so the left side is not empty on success; the right side may be.
    const qsizetype at = text.indexOf(separator);
    if (at <= 0)
        return false;
    *left = text.left(at);
    *right = text.mid(at + 1);
    return true;
}

// Returns false in each case, so that a caller can store the message and leave in one statement.
bool fail(QString *error, const QString &message)
{
    *error = message;
    return false;
}

// Shared by parse() and apply(), so that both understand the same words. A new option must be
// added to the list here before either of them can ask for its value.
void configure(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Simulated cloud service, relay and purifiers on 127.0.0.1. It prints \"http 127.0.0.1:PORT\" and "
        "\"relay 127.0.0.1:PORT\" once it listens; its admin endpoint lives below /sim/ on the HTTP port."));
    parser.addHelpOption();
    parser.addOptions({kHttpPort, kRelayPort, kSeed, kState, kAdd, kBind, kOffline, kFailBinds, kUpdateFails,
        kFirmware, kAqi, kLoca, kHttpDelay, kRelayDelay, kWithholdHttp, kWithholdRelay, kBareAnswers,
        kTimeScale, kSetupPorts, kLanPort, kControl});
    parser.addPositionalArgument(QStringLiteral("action"),
        QStringLiteral("With --control: the admin action."), QStringLiteral("[ACTION [NAME=VALUE ...]]"));
}

} // namespace

bool SimCommandLine::parse(const QStringList &arguments, QString *error)
{
    // QCommandLineParser::parse() only reports, where process() would print and end the program
    // itself, so errors and --help are left to the caller.
    QCommandLineParser parser;
    configure(parser);
    // Taken before the arguments are parsed, so the text is there for the caller even when they
    // are wrong.
    helpText = parser.helpText();
    if (!parser.parse(arguments))
        return fail(error, parser.errorText());
    helpRequested = parser.isSet(QStringLiteral("help"));
    // Kept only once they have parsed without error, which is why apply() need not look at the
    // result of its own parse.
    m_arguments = arguments;
    stateFile = parser.value(kState);
    if (!parsePort(parser.value(kHttpPort), &httpPort) || !parsePort(parser.value(kRelayPort), &relayPort))
        return fail(error, QStringLiteral("ports are numbers from 0 to 65535"));
    if (parser.isSet(kControl)) {
        quint16 port = 0;
        const QStringList words = parser.positionalArguments();
        // Port 0 is fine for serving but names no running simulation, so it is refused here.
        if (!parsePort(parser.value(kControl), &port) || port == 0 || words.isEmpty())
            return fail(error, QStringLiteral("--control takes the HTTP port, then an action"));
        QUrlQuery query;
        // Word 0 is the action; the NAME=VALUE pairs start at 1.
        for (qsizetype i = 1; i < words.size(); ++i) {
            QString name;
            QString value;
            if (!split(words.at(i), QLatin1Char('='), &name, &value))
                return fail(error, QStringLiteral("\"%1\" is not NAME=VALUE").arg(words.at(i)));
            // QUrlQuery takes its items in encoded form, so a percent sign in the value must be
            // escaped or it could be read as the start of an escape. Thus "a+b" goes in as
            // "a%2Bb".
            query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
        }
        // With "--control 8080 offline id=ZVAB12345678PASS" the path becomes /sim/offline on port
        // 8080 and the query id=ZVAB12345678PASS.
        controlUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/sim/%2").arg(port).arg(words.first()));
        controlUrl.setQuery(query);
    } else if (!parser.positionalArguments().isEmpty()) {
        return fail(error, QStringLiteral("an action is given only with --control"));
    }
    return true;
}

// Needs a successful parse() before it, for m_arguments and stateFile. When an option is refused,
// those handled before it have already changed the simulation.
bool SimCommandLine::apply(SimServer &sim, QString *error) const
{
    QCommandLineParser parser;
    configure(parser);
    parser.parse(m_arguments);
    QString left;
    QString right;
    // The scale is set before the seed is loaded and before a delay is set, so that it already
    // holds for whatever they start.
    if (parser.isSet(kTimeScale)) {
        bool ok = false;
        const double scale = parser.value(kTimeScale).toDouble(&ok);
        if (!ok || scale <= 0)
            return fail(error, QStringLiteral("--time-scale takes a positive number"));
        TimeSource::setScale(scale);
    }
    if (parser.isSet(kSetupPorts)) {
        const QStringList ports = parser.value(kSetupPorts).split(QLatin1Char(':'));
        // A reference into the server: parsePort() writes each port straight into its settings.
        // "7001:18266" sets provisioning to 7001 and reply to 18266.
        SimSetupPurifier::Ports &into = sim.setupPorts;
        if (ports.size() != 2 || !parsePort(ports.at(0), &into.provisioning)
            || !parsePort(ports.at(1), &into.reply))
            return fail(error, QStringLiteral("--setup-ports takes two ports, as 7001:18266"));
    }
    // Must be set before the seed is loaded, because SimLan::join() opens the network on
    // defaultPort when the first purifier joins.
    if (parser.isSet(kLanPort) && !parsePort(parser.value(kLanPort), &sim.lan()->defaultPort))
        return fail(error, QStringLiteral("--lan-port takes a port"));
    // A state kept from an earlier run stands in for the seed it grew from.
    const QString seed
        = !stateFile.isEmpty() && QFileInfo::exists(stateFile) ? stateFile : parser.value(kSeed);
    // On a first run the --state file does not exist yet, so --seed is read; with neither, nothing
    // is loaded. loadSeedFile() is handed the error itself, hence the plain return.
    if (!seed.isEmpty() && !sim.loadSeedFile(seed, error))
        return false;
    for (const QString &value : parser.values(kAdd)) {
        // Without a colon the whole value is the id and the location stays empty. Later colons
        // belong to the location.
        const bool withLoca = split(value, QLatin1Char(':'), &left, &right);
        if (!sim.addPurifier(withLoca ? left : value, withLoca ? right : QString()))
            return fail(error, QStringLiteral("--add takes a 16-character id, not \"%1\"").arg(value));
    }
    // Comes after the seed and --add, so that a purifier from either can be bound.
    for (const QString &value : parser.values(kBind)) {
        bool ok = split(value, QLatin1Char('='), &left, &right);
        if (ok && right == QLatin1String("*"))
            ok = sim.bindToEveryApp(left);
        else if (ok)
            ok = sim.bindToApp(
                left, right.startsWith(QLatin1String("phone:")) ? sim.registerPhone(right.mid(6)) : right);
        if (!ok)
            return fail(error, QStringLiteral("--bind takes a known purifier id=app, not \"%1\"").arg(value));
    }
    for (const QString &id : parser.values(kOffline)) {
        if (!sim.setOnline(id, false))
            return fail(error, QStringLiteral("no purifier %1 for --offline").arg(id));
    }
    for (const QString &id : parser.values(kUpdateFails)) {
        if (!sim.setUpdateFails(id))
            return fail(error, QStringLiteral("no purifier %1 for --update-fails").arg(id));
    }
    for (const QString &value : parser.values(kFirmware)) {
        if (!split(value, QLatin1Char('='), &left, &right) || !sim.offerFirmware(left, right))
            return fail(
                error, QStringLiteral("--firmware takes a known purifier id=version, not \"%1\"").arg(value));
    }
    // Runs after the seed and --add, so a location given here replaces one set there.
    for (const QString &value : parser.values(kLoca)) {
        if (!split(value, QLatin1Char('='), &left, &right) || !sim.setLocation(left, right))
            return fail(
                error, QStringLiteral("--loca takes a known purifier id=text, not \"%1\"").arg(value));
    }
    for (const QString &value : parser.values(kAqi)) {
        bool ok = split(value, QLatin1Char('='), &left, &right);
        const int aqi = right.toInt(&ok);
        if (!ok || left.isEmpty())
            return fail(error, QStringLiteral("--aqi takes city=N, not \"%1\"").arg(value));
        sim.setCityAqi(left, aqi);
    }
    if (parser.isSet(kFailBinds)) {
        const QStringList parts = parser.value(kFailBinds).split(QLatin1Char(':'));
        bool countOk = false;
        // Starts true because the code may be left out: "3" means 3 binds with code 12, "3:7"
        // means code 7, while "3:" fails on the empty number and "1:2:3" on its third part.
        bool codeOk = true;
        const int count = parts.value(0).toInt(&countOk);
        const int code = parts.size() > 1 ? parts.at(1).toInt(&codeOk) : 12;
        if (!countOk || !codeOk || parts.size() > 2 || count < 0)
            return fail(error, QStringLiteral("--fail-binds takes N or N:CODE"));
        sim.failNextBinds(count, code);
    }
    // The same check serves both delays; the flag in each pair picks the setter. An option that is
    // not given is skipped, which leaves that delay as it was.
    for (const auto &[option, http] : {std::pair {&kHttpDelay, true}, std::pair {&kRelayDelay, false}}) {
        if (!parser.isSet(*option))
            continue;
        bool ok = false;
        const int ms = parser.value(*option).toInt(&ok);
        if (!ok || ms < 0)
            return fail(error, QStringLiteral("--%1 takes milliseconds").arg(option->names().first()));
        http ? sim.setHttpReplyDelay(ms) : sim.setRelayReplyDelay(ms);
    }
    // Unlike the delays, these three are set whether or not the switch was given, so leaving one
    // out turns it off.
    sim.setHttpWithholdReplies(parser.isSet(kWithholdHttp));
    sim.setRelayWithholdReplies(parser.isSet(kWithholdRelay));
    sim.setRelayBareAnswers(parser.isSet(kBareAnswers));
    return true;
}
