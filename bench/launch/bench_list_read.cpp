// Reading the purifier list at launch, each figure beside reading the largest list the app writes
// (3,000 purifiers) in the same process, printed as a ratio (medians of pairs measured in turn):
//   references  a binary list whose top array holds N references to one small value;
//   oversize    16 MiB lists, XML and binary, which are refused before they are parsed;
//   bound       the slowest lists that fit under the reader's size bound: XML of character
//               references, an XML and a binary dictionary of as many keys as fit, a binary array
//               of as many references as fit;
//   rewrite     rewriting a list of M entries with one unknown key each (the damaged entries
//               looked up in the new list, the old file kept aside) beside rewriting M sound
//               entries; the entries are small so that M of them fit under the size bound.
// Each figure also says what the read gave (entries, or "refused"), so a read that did no work
// shows. Run: build/rel/bench/launch/bench_list_read [N=100000] [M=20000] [RUNS=5]
#include "Paired.h"
#include "PropertyListBytes.h"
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

namespace {

constexpr qsizetype kSixteenMiB = 16 * 1024 * 1024;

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
    const qsizetype count
        = qsizetype(0.99 * std::sqrt(double(PropertyListBounds::kMaxReferenceWork) / reference.size()));
    return characterReferences(count * reference.size() + 100);
}

// An array of XML dictionaries of the most keys a dictionary may hold, as many as fit.
QByteArray xmlDictionaries(qsizetype size)
{
    QByteArray dictionary("<dict>");
    for (int n = 0; n < PropertyListBounds::kMaxKeys; ++n)
        dictionary += "<key>" + QByteArray::number(n, 36) + "</key><true/>";
    dictionary += "</dict>";
    const QByteArray head("<?xml version=\"1.0\"?><plist version=\"1.0\"><array>");
    const QByteArray tail("</array></plist>");
    return head + dictionary.repeated((size - head.size() - tail.size()) / dictionary.size()) + tail;
}

// An XML array of as many <true/> as fit.
QByteArray xmlArray(qsizetype size)
{
    const QByteArray head("<?xml version=\"1.0\"?><plist version=\"1.0\"><array>");
    const QByteArray tail("</array></plist>");
    return head + QByteArray("<true/>").repeated((size - head.size() - tail.size()) / 7) + tail;
}

// A binary array of dictionaries of the most keys a dictionary may hold, each key a text of its
// own, as many as fit.
QByteArray binaryDictionaries(qsizetype size)
{
    constexpr int kKeyBytes = 1 + 4 + 4 + 4 + 4; // marker and 4 characters, its offset, two references
    const int keys = PropertyListBounds::kMaxKeys;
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

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

QString outcome(const std::optional<QVariantList> &entries)
{
    return entries ? QStringLiteral("%1 entries").arg(entries->size()) : QStringLiteral("refused");
}

void compare(const char *what, const QString &path, const QString &baseline, int runs)
{
    QString subjectGave, baselineGave;
    const PairedResult result = paired(
        runs, [&] { return nanosecondsOf([&] { subjectGave = outcome(MachinesFile::read(path)); }) / 1e6; },
        [&] { return nanosecondsOf([&] { baselineGave = outcome(MachinesFile::read(baseline)); }) / 1e6; });
    const QString label = QStringLiteral("%1 (%2 KiB): %3")
                              .arg(QLatin1String(what))
                              .arg(QFile(path).size() / 1024)
                              .arg(subjectGave);
    require(
        baselineGave == QStringLiteral("3000 entries"), "the 3,000-purifier list did not read back whole");
    const QString baseLabel = QStringLiteral("3,000 purifiers: %1").arg(baselineGave);
    printPaired(qPrintable(label), "ms", "read", "3,000-purifier list", result, runs, 0);
    std::printf("  %s\n", qPrintable(baseLabel));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int refs = args.size() > 1 ? args.at(1).toInt() : 100000;
    const int damaged = args.size() > 2 ? args.at(2).toInt() : 20000;
    const int runs = args.size() > 3 ? args.at(3).toInt() : 5;
    if (refs < 1 || damaged < 1 || runs < 1) {
        std::fprintf(stderr, "usage: bench_list_read [N >= 1] [M >= 1] [RUNS >= 1]\n");
        return 2;
    }
    QLoggingCategory::setFilterRules(QStringLiteral("purifier.*.debug=false\npurifier.*.warning=false"));
    QTemporaryDir dir;
    const QString baseline = dir.filePath(QStringLiteral("machines.plist"));
    if (!PropertyList::write(baseline, purifiers(3000, false)))
        return 1;
    std::printf("3,000-purifier list: %lld KiB; size bound %lld KiB\n", QFile(baseline).size() / 1024,
        qlonglong(PropertyList::kMaxBytes / 1024));

    compare(qPrintable(QStringLiteral("%1 references").arg(refs)),
        writeFile(dir, QStringLiteral("references.plist"), references(refs)), baseline, runs);
    compare("16 MiB of XML character references",
        writeFile(dir, QStringLiteral("big.xml"), characterReferences(kSixteenMiB)), baseline, runs);
    compare("16 MiB binary array of references",
        writeFile(dir, QStringLiteral("big.bplist"), references(int(kSixteenMiB / 4) - 16)), baseline, runs);
    const qsizetype bound = PropertyList::kMaxBytes;
    compare("XML character references, as many as let by",
        writeFile(dir, QStringLiteral("refs.xml"), referencesAtTheBound()), baseline, runs);
    compare("XML character references filling the size bound",
        writeFile(dir, QStringLiteral("refs-big.xml"), characterReferences(bound)), baseline, runs);
    compare("XML dictionaries of the most keys, filling the bound",
        writeFile(dir, QStringLiteral("dict.xml"), xmlDictionaries(bound)), baseline, runs);
    compare("XML array of <true/>, filling the bound",
        writeFile(dir, QStringLiteral("array.xml"), xmlArray(bound)), baseline, runs);
    compare("binary dictionaries of the most keys, filling the bound",
        writeFile(dir, QStringLiteral("dict.bplist"), binaryDictionaries(bound)), baseline, runs);
    compare("binary array of references, filling the bound",
        writeFile(dir, QStringLiteral("array.bplist"), references(int((bound - 64) / 4))), baseline, runs);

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
