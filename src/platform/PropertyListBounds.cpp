#include "platform/PropertyListBounds.h"

#include "platform/BinaryPropertyListTable.h"

#include <QByteArrayView>
#include <algorithm>
#include <limits>
#include <vector>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the tag that opens at `at` ends (its '>'); -1 when it does not end, or when another tag
// opens inside it. A '>' in double quotes is part of the tag, as the library reads it; a reader
// that took it as the tag's end would see tags in the rest of the value that the library never
// builds, and count them all the same.
qsizetype tagEnd(QByteArrayView data, qsizetype at)
{
    for (qsizetype i = at + 1; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '>')
            return i;
        if (c == '<')
            return -1;
        if (c == '"') {
            i = data.indexOf('"', i + 1);
            if (i < 0)
                return -1;
        }
    }
    return -1;
}

// The XML form, tag by tag. Every element but the <plist> wrapper counts as one level for what
// it holds until its end tag: the library's containers are such elements, and its texts hold
// none. An end tag is taken whatever its name (the library refuses the list at one that does not
// match, so counting it can only undercount what is never built); a self-closing tag holds
// nothing. The library adds what follows a self-closing root to that root, so after the root
// has ended, every tag counts one level deeper. Comments and CDATA sections end at the first
// "-->" and "]]>", as in the library. A declaration or processing instruction ends at its first
// '>' outside quotes and may hold no tag: the library ends it there or later, so no tag it reads
// is skipped here.
bool xmlWithin(QByteArrayView data, int maxDepth)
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
    // and its length; and the references' work over the list so far.
    quint64 references = 0;
    quint64 textLength = 0;
    quint64 work = 0;
    const auto endText = [&] {
        work += references * textLength;
        references = textLength = 0;
        return work <= PropertyListBounds::kMaxReferenceWork;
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
        if (open + afterRoot > maxDepth)
            return false;
        if (name == "key" && open > 0 && ++keys.back() > PropertyListBounds::kMaxKeys)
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
    BinaryWalk(const BinaryPropertyListTable &table, int maxDepth, quint64 maxValues)
        : m_table(table)
        , m_maxDepth(maxDepth)
        , m_maxValues(maxValues)
        , m_seen(table.count())
    { }

    bool run()
    {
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
            if (!finish(done.index, done.height, done.values))
                return false;
        }
        return true;
    }

private:
    struct Seen
    {
        quint32 values = 0; // never more than the file's bytes
        qint32 height = 0;
        bool done = false;
    };
    struct Container
    {
        quint64 index = 0;
        qsizetype next = 0; // its next reference
        quint64 referencesLeft = 0;
        int height = 0; // levels below it found so far
        quint64 values = 1; // itself and what lies below it found so far
    };

    // Object `index`, one level below the end of the path.
    bool enter(quint64 index)
    {
        if (index >= m_table.count())
            return false;
        const int depth = int(m_path.size());
        const Seen &seen = m_seen[index];
        if (seen.done)
            return depth + seen.height <= m_maxDepth && addToParent(seen.height, seen.values);
        // An object that holds itself is entered again below itself until it lies too deep.
        if (depth > m_maxDepth)
            return false;
        const auto marker = m_table.objectAt(index);
        if (!marker)
            return false;
        const int type = m_table.type(*marker);
        // Arrays, ordered and unordered sets hold references; a dictionary its keys' and its values'.
        if (type < 0xA || type > 0xD)
            return finish(index, 0, 1);
        const auto length = m_table.length(*marker);
        const quint64 perEntry = type == 0xD ? 2 : 1;
        if (!length || (type == 0xD && length->first > quint64(PropertyListBounds::kMaxKeys))
            || length->first > quint64(m_table.objectsEnd() - length->second)
                    / (perEntry * quint64(m_table.referenceSize())))
            return false;
        m_path.push_back(Container {index, length->second, length->first * perEntry});
        return true;
    }

    bool finish(quint64 index, int height, quint64 values)
    {
        m_seen[index] = Seen {quint32(values), height, true};
        return addToParent(height, values);
    }

    bool addToParent(int height, quint64 values)
    {
        if (m_path.empty())
            return true;
        Container &parent = m_path.back();
        parent.height = std::max(parent.height, height + 1);
        parent.values += values;
        return parent.values <= m_maxValues;
    }

    const BinaryPropertyListTable &m_table;
    const int m_maxDepth;
    const quint64 m_maxValues;
    std::vector<Seen> m_seen;
    std::vector<Container> m_path;
};

} // namespace

bool PropertyListBounds::within(const QByteArray &data, int maxDepth)
{
    if (!data.startsWith("bplist00"))
        return xmlWithin(data, maxDepth);
    const auto table = BinaryPropertyListTable::open(data);
    const quint64 maxValues = std::min<quint64>(quint64(data.size()), std::numeric_limits<quint32>::max());
    return table && BinaryWalk(*table, maxDepth, maxValues).run();
}
