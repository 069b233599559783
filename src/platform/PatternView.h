#pragma once

#include "platform/Image.h"
#include "platform/View.h"

// A view whose background is a picture repeated over it from its top-left corner (the phone's
// pattern colour), such as a dotted separator line.
class PatternView : public View
{
    Q_OBJECT

public:
    explicit PatternView(const QRectF &frame, const Image &pattern, QWidget *parent = nullptr);

    Image pattern() const { return m_pattern; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Image m_pattern;
};
