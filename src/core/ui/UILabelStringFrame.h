#pragma once

#include <QSizeF>

class Label;

// Text measuring for labels: the size the label's text takes in the label's font within `size`
// (wrapping at words, the font's leading included), not rounded. A label without text measures zero.
QSizeF boundingRectWithSize(const Label *label, const QSizeF &size);
