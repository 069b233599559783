#include "SimJsonText.h"

#include <QChar>

bool SimJsonText::appendPlain(QByteArray &out, QStringView text)
{
    out += '"';
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\n') {
            out += text.sliced(from, i - from).toUtf8();
            out += "\\n";
            from = i + 1;
        } else if (c < 0x20 || c == u'"' || c == u'\\') {
            return false;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
        } else if (QChar::isSurrogate(c)) {
            return false;
        }
    }
    out += text.sliced(from).toUtf8();
    out += '"';
    return true;
}
