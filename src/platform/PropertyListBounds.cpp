#include "platform/PropertyListBounds.h"

#include "platform/BinaryPropertyListTable.h"
#include "platform/PropertyListXmlSyntax.h"

#include <QByteArrayView>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

using PropertyListXmlSyntax::isSpace;
using PropertyListXmlSyntax::tagEnd;

// The XML form, tag by tag. Every element but the <plist> wrapper counts as one level for what
// it holds until its end tag: the library's containers are such elements, and its texts hold
// none. An end tag is taken whatever its name (the library refuses the list at one that does not
// match, so counting it can only undercount what is never built); a self-closing tag holds
// nothing. The library adds what follows a self-closing root to that root, so after the root
// has ended, every tag counts one level deeper. Comments and CDATA sections end at the first
// "-->" and "]]>", as in the library. A declaration or processing instruction ends at its first
// '>' outside quotes and may hold no tag: the library ends it there or later, so no tag it reads
// is skipped here.
bool xmlWithin(QByteArrayView data, int maxDepth, const PropertyListBounds::Limits &limits)
{
    qsizetype at = 0;
    while (at < data.size() && isSpace(data[at]))
        ++at;
    if (at == data.size() || data[at] != '<')
        return false;
    int open = 0;
    int afterRoot = 0;
    // Keys so far of each element open, outermost first.
    std::vector<qsizetype> keys;
    // The text since the last tag (comments and CDATA sections do not end it): its references
    // and its length; and the references' work and the texts' bytes over the list so far.
    quint64 references = 0;
    quint64 textLength = 0;
    quint64 work = 0;
    quint64 textBytes = 0;
    // Every element but the wrapper is one value the library builds: a key, a leaf or a container.
    quint64 values = 0;
    quint64 containers = 0;
    const auto endText = [&] {
        work += references * textLength;
        textBytes += textLength;
        references = textLength = 0;
        return work <= limits.maxReferenceWork && textBytes <= limits.maxTextBytes;
    };
    qsizetype from = at;
    for (; (at = data.indexOf('<', from)) >= 0; from = at) {
        const QByteArrayView text = data.sliced(from, at - from);
        references += quint64(text.count('&'));
        textLength += quint64(text.size());
        const QByteArrayView rest = data.sliced(at);
        if (rest.startsWith("<!--") || rest.startsWith("<![CDATA[")) {
            const bool comment = rest.startsWith("<!--");
            const qsizetype end = data.indexOf(comment ? "-->" : "]]>", at + (comment ? 4 : 9));
            if (end < 0)
                return false;
            if (!comment)
                textLength += quint64(end - at - 9);
            at = end + 3;
            continue;
        }
        if (!endText())
            return false;
        const qsizetype end = tagEnd(data, at);
        if (end < 0)
            return false;
        const bool declaration = rest.startsWith("<?") || rest.startsWith("<!");
        const bool closing = rest.startsWith("</");
        qsizetype nameEnd = at + (closing ? 2 : 1);
        while (nameEnd < end && !isSpace(data[nameEnd]) && data[nameEnd] != '/')
            ++nameEnd;
        const QByteArrayView name = data.sliced(at + (closing ? 2 : 1), nameEnd - at - (closing ? 2 : 1));
        const bool selfClosing = data[end - 1] == '/';
        at = end + 1;
        if (declaration || name == "plist")
            continue;
        if (closing) {
            if (open == 0)
                return false;
            keys.pop_back();
            if (--open == 0)
                afterRoot = 1;
            continue;
        }
        if (open + afterRoot > maxDepth || ++values > limits.maxValues)
            return false;
        if ((name == "dict" || name == "array") && ++containers > limits.maxContainers)
            return false;
        if (name == "key" && open > 0 && quint64(++keys.back()) > quint64(limits.maxKeys))
            return false;
        if (!selfClosing) {
            ++open;
            keys.push_back(0);
        } else if (open == 0) {
            afterRoot = 1;
        }
    }
    const QByteArrayView trailing = data.sliced(from);
    references += quint64(trailing.count('&'));
    textLength += quint64(trailing.size());
    return endText();
}

// The binary form, walked from the top object through the references with a path of its own in
// place of recursion. An object reached again is not walked again: what was found below it (how
// deep it reaches, how many values it stands for) is kept, so the walk takes one step per
// reference however often the objects are shared.
class BinaryWalk
{
public:
    BinaryWalk(const BinaryPropertyListTable &table, int maxDepth, const PropertyListBounds::Limits &limits)
        : m_table(table)
        , m_maxDepth(maxDepth)
        , m_limits(limits)
    { }

    bool run()
    {
        // A list holds no object that nothing builds, so one of more objects than values is no
        // list a writer made; refusing it keeps what the walk keeps of each object small.
        if (m_table.count() > m_limits.maxValues)
            return false;
        m_seen.resize(m_table.count());
        if (!enter(m_table.top()))
            return false;
        while (!m_path.empty()) {
            Container &container = m_path.back();
            if (container.referencesLeft > 0) {
                const auto index = m_table.reference(container.next);
                container.next += m_table.referenceSize();
                --container.referencesLeft;
                if (!index || !enter(*index))
                    return false;
                continue;
            }
            const Container done = container;
            m_path.pop_back();
            if (!finish(done.index, done.height, done.built))
                return false;
        }
        return true;
    }

private:
    // What an object builds: itself and what lies below it, each as often as it is referenced.
    struct Built
    {
        quint64 values = 0;
        quint64 containers = 0;
        quint64 textBytes = 0;
    };
    struct Seen
    {
        // Each never more than its limit: a walk that passes one stops.
        Built built;
        qint32 height = 0;
        bool done = false;
    };
    struct Container
    {
        quint64 index = 0;
        qsizetype next = 0; // its next reference
        quint64 referencesLeft = 0;
        int height = 0; // levels below it found so far
        Built built {1, 1, 0}; // found so far
    };

    // Object `index`, one level below the end of the path.
    bool enter(quint64 index)
    {
        if (index >= m_table.count())
            return false;
        const int depth = int(m_path.size());
        const Seen &seen = m_seen[index];
        if (seen.done)
            return depth + seen.height <= m_maxDepth && addToParent(seen.height, seen.built);
        // An object that holds itself is entered again below itself until it lies too deep.
        if (depth > m_maxDepth)
            return false;
        const auto marker = m_table.objectAt(index);
        if (!marker)
            return false;
        const int type = m_table.type(*marker);
        // Arrays, ordered and unordered sets hold references; a dictionary its keys' and its values'.
        if (type < 0xA || type > 0xD) {
            const auto bytes = leafBytes(*marker, type);
            return bytes && finish(index, 0, Built {1, 0, *bytes});
        }
        const auto length = m_table.length(*marker);
        const quint64 perEntry = type == 0xD ? 2 : 1;
        if (!length || (type == 0xD && length->first > quint64(m_limits.maxKeys))
            || length->first > quint64(m_table.objectsEnd() - length->second)
                    / (perEntry * quint64(m_table.referenceSize())))
            return false;
        m_path.push_back(Container {index, length->second, length->first * perEntry});
        return true;
    }

    // The bytes of a data object (4), an ASCII (5) or UTF-16 (6) text; nothing when they run past
    // the objects.
    std::optional<quint64> leafBytes(qsizetype marker, int type) const
    {
        if (type < 0x4 || type > 0x6)
            return 0;
        const auto length = m_table.length(marker);
        const quint64 unit = type == 0x6 ? 2 : 1;
        if (!length || length->first > quint64(m_table.objectsEnd() - length->second) / unit)
            return std::nullopt;
        return length->first * unit;
    }

    bool finish(quint64 index, int height, const Built &built)
    {
        m_seen[index] = Seen {built, height, true};
        return addToParent(height, built);
    }

    bool addToParent(int height, const Built &built)
    {
        if (m_path.empty())
            return within(built);
        Container &parent = m_path.back();
        parent.height = std::max(parent.height, height + 1);
        parent.built.values += built.values;
        parent.built.containers += built.containers;
        parent.built.textBytes += built.textBytes;
        return within(parent.built);
    }

    bool within(const Built &built) const
    {
        return built.values <= m_limits.maxValues && built.containers <= m_limits.maxContainers
            && built.textBytes <= m_limits.maxTextBytes;
    }

    const BinaryPropertyListTable &m_table;
    const int m_maxDepth;
    const PropertyListBounds::Limits &m_limits;
    std::vector<Seen> m_seen;
    std::vector<Container> m_path;
};

} // namespace

bool PropertyListBounds::within(const QByteArray &data, int maxDepth, const Limits &limits)
{
    if (data.size() > limits.maxBytes)
        return false;
    if (!data.startsWith("bplist00"))
        return xmlWithin(data, maxDepth, limits);
    const auto table = BinaryPropertyListTable::open(data);
    return table && BinaryWalk(*table, maxDepth, limits).run();
}
