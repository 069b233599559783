// Reading the purifier list at launch, each figure beside reading a 3-purifier list in the same
// process, printed with the difference and the ratio (medians of pairs measured in turn), and the
// peak memory the read added:
//   capacity    the largest lists the app writes (MachinesCapacity): as many purifiers as the
//               list holds with the longest names, and 3,000 purifiers;
//   references  a binary list whose top array holds N references to one small value;
//   shared      binary lists whose references share one object (an empty dictionary two million
//               times, a one-key dictionary 700,000 times, a text as often as fits), and XML of
//               empty dictionaries filling the size bound: refused, or no more than the list holds;
//   oversize    lists larger than the size bound, XML and binary, refused before they are parsed;
//   bound       the slowest lists that fit under the reader's size bound: XML of character
//               references, an XML and a binary dictionary of as many keys as fit, arrays of as
//               many values as the list holds;
//   rewrite     rewriting a list of M entries with one unknown key each (the damaged entries
//               looked up in the new list, the old file kept aside) beside rewriting M sound
//               entries; the entries are small so that M of them fit under the size bound.
// Each figure also says what the read gave (entries, or "refused"), so a read that did no work
// shows; a list the app wrote that reads back as anything else fails the run.
// Run: build/rel/bench/launch/bench_list_read [N=100000] [M=20000] [RUNS=5]
// Each list above is a named case: `bench_list_read --cases` prints their names with their groups,
// and `bench_list_read --write-case NAME PATH` only writes that case's file to PATH (a list the app
// writes, as it writes it, read back whole), reads it as the app does and prints how many rows the
// device list makes of it (its dictionaries), or "refused": bench/launch/second_launch.sh launches
// the app with them. (`--capacity-list PATH` is `--write-case capacity PATH`.)
#include "Paired.h"
#include "PropertyListBytes.h"
#include "core/store/MachinesCapacity.h"
#include "core/store/MachinesFile.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/PropertyListBounds.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QVariantMap>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace {

const PropertyListBounds::Limits &kLimits = MachinesCapacity::kLimits;
// Past the size bound.
constexpr qsizetype kOversize = MachinesCapacity::kMaxBytes + 1024 * 1024;

// The process's resident memory now and at its peak since the last reset, in KiB (Linux).
long statusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Starts the peak anew at what is resident now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The peak memory the work added, in MiB.
double peakMiBOf(const std::function<void()> &work)
{
    // The allocator keeps what earlier work freed resident: given back first, the work's own memory
    // shows in the peak.
    malloc_trim(0);
    resetPeak();
    const long before = statusKiB("VmRSS:");
    work();
    return double(statusKiB("VmHWM:") - before) / 1024;
}

QVariantMap purifier(int n, bool damaged)
{
    QVariantMap entry {{MachinesFile::kId, QStringLiteral("ZV%1PASS").arg(n, 10, 10, QLatin1Char('0'))},
        {MachinesFile::kName, QStringLiteral("客厅净化器-%1").arg(n)},
        {MachinesFile::kIcon, QStringLiteral("icon_%1").arg(n % 8)},
        {MachinesFile::kLoc, QStringLiteral("广州")}};
    if (damaged)
        entry.insert(QStringLiteral("note"), QStringLiteral("x"));
    return entry;
}

QVariantList purifiers(int count, bool damaged)
{
    QVariantList list;
    for (int n = 0; n < count; ++n)
        list.append(purifier(n, damaged));
    return list;
}

// Purifiers with names of `name`, each with a location the cloud's texts leave room for.
QVariantList purifiersNamed(qsizetype count, const QString &name)
{
    QVariantList list;
    list.reserve(count);
    for (qsizetype n = 0; n < count; ++n)
        list.append(QVariantMap {{MachinesFile::kId, QStringLiteral("AB%1").arg(n, 14, 10, QLatin1Char('0'))},
            {MachinesFile::kName, name}, {MachinesFile::kIcon, QStringLiteral("device_list_purifier_icon_5")},
            {MachinesFile::kLoc, QStringLiteral("&&&")}});
    return list;
}

// A binary list whose top array holds `count` references to the one object `shared` adds.
QByteArray sharedReferences(int count, const std::function<void(PropertyListBytes::Binary &)> &shared)
{
    PropertyListBytes::Binary list;
    list.array(QList<int>(count, 1));
    shared(list);
    return list.bytes();
}

const QByteArray kXmlArrayHead("<?xml version=\"1.0\"?><plist version=\"1.0\"><array>");
const QByteArray kXmlArrayTail("</array></plist>");

// An XML array of `count` times `item`.
QByteArray xmlArrayOfCount(const QByteArray &item, qsizetype count)
{
    return kXmlArrayHead + item.repeated(count) + kXmlArrayTail;
}

// An XML array of `item`, as many as fit in `size` bytes.
QByteArray xmlArrayOf(const QByteArray &item, qsizetype size)
{
    return xmlArrayOfCount(item, (size - kXmlArrayHead.size() - kXmlArrayTail.size()) / item.size());
}

QByteArray references(int count)
{
    PropertyListBytes::Binary list;
    list.array(QList<int>(count, 1));
    list.ascii("x");
    return list.bytes();
}

// XML of one text of as many character references as fit in `size` bytes.
QByteArray characterReferences(qsizetype size)
{
    const QByteArray head("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>");
    const QByteArray tail("</string></array></plist>");
    const QByteArray reference("&#65;");
    return head + reference.repeated((size - head.size() - tail.size()) / reference.size()) + tail;
}

// XML of one text of as many character references as the reader's bound on their work lets by.
QByteArray referencesAtTheBound()
{
    const QByteArray reference("&#65;");
    const qsizetype count = qsizetype(0.99 * std::sqrt(double(kLimits.maxReferenceWork) / reference.size()));
    return characterReferences(count * reference.size() + 100);
}

// An array of XML dictionaries of the most keys a dictionary may hold, as many as fit.
QByteArray xmlDictionaries(qsizetype size)
{
    QByteArray dictionary("<dict>");
    for (qsizetype n = 0; n < kLimits.maxKeys; ++n)
        dictionary += "<key>" + QByteArray::number(n, 36) + "</key><true/>";
    dictionary += "</dict>";
    const QByteArray head("<?xml version=\"1.0\"?><plist version=\"1.0\"><array>");
    const QByteArray tail("</array></plist>");
    return head + dictionary.repeated((size - head.size() - tail.size()) / dictionary.size()) + tail;
}

// A binary array of dictionaries of the most keys a dictionary may hold, each key a text of its
// own, as many as fit.
QByteArray binaryDictionaries(qsizetype size)
{
    constexpr int kKeyBytes = 1 + 4 + 4 + 4 + 4; // marker and 4 characters, its offset, two references
    const int keys = int(kLimits.maxKeys);
    const int count = int((size - 64) / (qsizetype(keys) * kKeyBytes + 16));
    PropertyListBytes::Binary list;
    QList<int> top;
    for (int d = 0; d < count; ++d)
        top.append(2 + d * (keys + 1));
    list.array(top);
    list.ascii("v");
    for (int d = 0; d < count; ++d) {
        QList<int> keyIndexes, values;
        for (int n = 0; n < keys; ++n) {
            keyIndexes.append(list.count() + 1 + n);
            values.append(1);
        }
        list.dict(keyIndexes, values);
        for (int n = 0; n < keys; ++n)
            list.ascii(QByteArray::number(n, 36).rightJustified(4, '0'));
    }
    return list.bytes();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QString outcome(const std::optional<QVariantList> &entries)
{
    return entries ? QStringLiteral("%1 entries").arg(entries->size()) : QStringLiteral("refused");
}

void compare(const char *what, const QString &path, const QString &baseline, int runs)
{
    QString subjectGave, baselineGave;
    double peak = 0;
    const PairedResult result = paired(
        runs,
        [&] {
            double ms = 0;
            peak = std::max(peak, peakMiBOf([&] {
                ms = nanosecondsOf([&] { subjectGave = outcome(MachinesFile::read(path)); }) / 1e6;
            }));
            return ms;
        },
        [&] { return nanosecondsOf([&] { baselineGave = outcome(MachinesFile::read(baseline)); }) / 1e6; });
    const QString label = QStringLiteral("%1 (%2 KiB): %3")
                              .arg(QLatin1String(what))
                              .arg(QFile(path).size() / 1024)
                              .arg(subjectGave);
    require(baselineGave == QStringLiteral("3 entries"), "the 3-purifier list did not read back whole");
    printPaired(qPrintable(label), "ms", "read", "3-purifier list", result, runs, 0);
    std::printf("  %.1f ms more than the 3-purifier list (%s); peak memory +%.1f MiB\n",
        result.subject - result.baseline, qPrintable(baselineGave), peak);
}

// The largest list the app writes: as many purifiers as the list holds, with the longest names.
QVariantList capacityList()
{
    return purifiersNamed(
        MachinesCapacity::kMaxPurifiers, QStringLiteral("&").repeated(MachinesCapacity::kMaxNameLength));
}

// One list the benchmark reads: either bytes as a file may hold them, or entries the app writes
// (which must read back as written).
struct Case
{
    QString name;
    QString group;
    QString what;
    QString file;
    std::function<QByteArray()> bytes;
    std::function<QVariantList()> written;
};

QList<Case> cases(int refs)
{
    const qsizetype bound = kLimits.maxBytes;
    auto file = [](const char *name, const char *group, const QString &what, const char *file,
                    std::function<QByteArray()> bytes) {
        return Case {
            QLatin1String(name), QLatin1String(group), what, QLatin1String(file), std::move(bytes), {}};
    };
    return {
        {QStringLiteral("capacity"), QStringLiteral("capacity"),
            QStringLiteral("as many purifiers as the list holds, the longest names"),
            QStringLiteral("full.plist"), {}, capacityList},
        {QStringLiteral("3000"), QStringLiteral("capacity"), QStringLiteral("3,000 purifiers"),
            QStringLiteral("3000.plist"), {}, [] { return purifiers(3000, false); }},
        file("references", "references", QStringLiteral("%1 references").arg(refs), "references.plist",
            [refs] { return references(refs); }),
        file("shared-empty", "shared", QStringLiteral("binary, 2,000,000 references to one empty dictionary"),
            "empty.bplist",
            [] {
                return sharedReferences(2000000, [](PropertyListBytes::Binary &list) { list.dict({}, {}); });
            }),
        file("shared-onekey", "shared", QStringLiteral("binary, 700,000 references to a one-key dictionary"),
            "onekey.bplist",
            [] {
                return sharedReferences(700000, [](PropertyListBytes::Binary &list) {
                    list.dict({2}, {3});
                    list.ascii("machine_id");
                    list.ascii("AAAABBBBCCCC1111");
                });
            }),
        file("shared-empty-held", "shared",
            QStringLiteral("binary, empty dictionaries as many as the list holds purifiers"),
            "empty-held.bplist",
            [] {
                return sharedReferences(int(kLimits.maxContainers - 1),
                    [](PropertyListBytes::Binary &list) { list.dict({}, {}); });
            }),
        file("shared-text", "shared",
            QStringLiteral("binary, a 4 KiB text referenced for as much text as the list holds"),
            "text.bplist",
            [] {
                return sharedReferences(int(kLimits.maxTextBytes / 4096) - 1,
                    [](PropertyListBytes::Binary &list) { list.ascii(QByteArray(4096, 'x')); });
            }),
        file("shared-xml-empty", "shared", QStringLiteral("XML empty dictionaries, filling the size bound"),
            "empty.xml", [bound] { return xmlArrayOf("<dict/>", bound); }),
        file("shared-xml-empty-held", "shared",
            QStringLiteral("XML empty dictionaries, as many as the list holds purifiers"), "empty-held.xml",
            [] { return xmlArrayOfCount("<dict/>", qsizetype(kLimits.maxContainers - 1)); }),
        file("oversize-xml", "oversize", QStringLiteral("oversize XML of character references"), "big.xml",
            [] { return characterReferences(kOversize); }),
        file("oversize-binary", "oversize", QStringLiteral("oversize binary array of references"),
            "big.bplist", [] { return references(int(kOversize / 4) - 16); }),
        file("bound-refs-xml", "bound", QStringLiteral("XML character references, as many as let by"),
            "refs.xml", referencesAtTheBound),
        file("bound-refs-big-xml", "bound", QStringLiteral("XML character references filling the size bound"),
            "refs-big.xml", [bound] { return characterReferences(bound); }),
        file("bound-dict-xml", "bound",
            QStringLiteral("XML dictionaries of the most keys, filling the bound"), "dict.xml",
            [bound] { return xmlDictionaries(bound); }),
        file("bound-array-xml", "bound",
            QStringLiteral("XML array of <true/>, as many values as the list holds"), "array.xml",
            [] { return xmlArrayOfCount("<true/>", qsizetype(kLimits.maxValues - 1)); }),
        file("bound-texts-xml", "bound", QStringLiteral("XML texts of 4 KiB, filling the size bound"),
            "texts.xml",
            [bound] { return xmlArrayOf("<string>" + QByteArray(4096, 'x') + "</string>", bound); }),
        file("bound-dict-binary", "bound",
            QStringLiteral("binary dictionaries of the most keys, filling the bound"), "dict.bplist",
            [bound] { return binaryDictionaries(bound); }),
        file("bound-array-binary", "bound",
            QStringLiteral("binary array of references, as many values as the list holds"), "array.bplist",
            [] { return references(int(kLimits.maxValues - 2)); }),
    };
}

// Puts the case's list at `path`: false when it could not, or when a list the app writes does not
// read back as written.
bool put(const Case &c, const QString &path)
{
    if (c.written) {
        const QVariantList entries = c.written();
        if (!MachinesFile::write(path, entries) || MachinesFile::read(path) != std::optional(entries)) {
            std::fprintf(stderr, "%s: not written and read back whole\n", qPrintable(c.what));
            return false;
        }
        return true;
    }
    if (!writeBytes(path, c.bytes())) {
        std::fprintf(stderr, "%s: not written\n", qPrintable(path));
        return false;
    }
    return true;
}

// Writes the named case's list to `path`, then prints the rows the device list makes of it as the
// app reads it (the dictionaries among its entries), or "refused".
int writeCase(const QString &name, const QString &path)
{
    for (const Case &c : cases(100000)) {
        if (c.name != name)
            continue;
        if (!put(c, path))
            return 1;
        const std::optional<QVariantList> entries = MachinesFile::read(path);
        if (!entries) {
            std::printf("refused\n");
            return 0;
        }
        qsizetype rows = 0;
        for (const QVariant &entry : *entries)
            rows += entry.typeId() == QMetaType::QVariantMap;
        std::printf("%lld\n", qlonglong(rows));
        return 0;
    }
    std::fprintf(stderr, "no case %s (bench_list_read --cases names them)\n", qPrintable(name));
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QLoggingCategory::setFilterRules(QStringLiteral("purifier.*.debug=false\npurifier.*.warning=false"));
    if (args.size() == 2 && args.at(1) == QStringLiteral("--cases")) {
        for (const Case &c : cases(100000))
            std::printf("%s %s\n", qPrintable(c.name), qPrintable(c.group));
        return 0;
    }
    if (args.size() == 4 && args.at(1) == QStringLiteral("--write-case"))
        return writeCase(args.at(2), args.at(3));
    if (args.size() == 3 && args.at(1) == QStringLiteral("--capacity-list"))
        return writeCase(QStringLiteral("capacity"), args.at(2));
    const int refs = args.size() > 1 ? args.at(1).toInt() : 100000;
    const int damaged = args.size() > 2 ? args.at(2).toInt() : 20000;
    const int runs = args.size() > 3 ? args.at(3).toInt() : 5;
    if (refs < 1 || damaged < 1 || runs < 1) {
        std::fprintf(stderr, "usage: bench_list_read [N >= 1] [M >= 1] [RUNS >= 1]\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString baseline = dir.filePath(QStringLiteral("machines.plist"));
    if (!PropertyList::write(baseline, purifiers(3, false)))
        return 1;
    std::printf("The list holds %lld purifiers with names of %d characters; size bound %lld KiB\n",
        qlonglong(MachinesCapacity::kMaxPurifiers), MachinesCapacity::kMaxNameLength,
        qlonglong(kLimits.maxBytes / 1024));

    for (const Case &c : cases(refs)) {
        const QString path = dir.filePath(c.file);
        if (!put(c, path))
            return 1;
        compare(qPrintable(c.what), path, baseline, runs);
    }

    // The rewrite keeps the damaged file aside each time: each run starts from a fresh copy.
    // Entries of an id alone (and the unknown key), so that many fit under the size bound.
    QVariantList sound, hurt;
    for (int n = 0; n < damaged; ++n) {
        sound.append(QVariantMap {{MachinesFile::kId, QString::number(n)}});
        hurt.append(
            QVariantMap {{MachinesFile::kId, QString::number(n)}, {QStringLiteral("note"), QString()}});
    }
    const QString damagedPath = dir.filePath(QStringLiteral("damaged/machines.plist"));
    const QString soundPath = dir.filePath(QStringLiteral("sound/machines.plist"));
    QDir(dir.path()).mkpath(QStringLiteral("damaged"));
    QDir(dir.path()).mkpath(QStringLiteral("sound"));
    int keptAside = 0;
    const PairedResult rewrite = paired(
        runs,
        [&] {
            require(PropertyList::write(damagedPath, hurt), "the damaged list was not written");
            bool written = false;
            const double ms = nanosecondsOf([&] { written = MachinesFile::write(damagedPath, sound); }) / 1e6;
            require(written, "the damaged list was not rewritten");
            keptAside = int(QDir(dir.filePath(QStringLiteral("damaged"))).entryList({"*.damaged-*"}).size());
            return ms;
        },
        [&] {
            require(PropertyList::write(soundPath, sound), "the sound list was not written");
            bool written = false;
            const double ms = nanosecondsOf([&] { written = MachinesFile::write(soundPath, sound); }) / 1e6;
            require(written, "the sound list was not rewritten");
            return ms;
        });
    printPaired(
        qPrintable(QStringLiteral("rewrite of %1 entries with one unknown key each (%2 copies kept aside)")
                       .arg(damaged)
                       .arg(keptAside)),
        "ms", "damaged list", "sound list", rewrite, runs, 0);
    return 0;
}
