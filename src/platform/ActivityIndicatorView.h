#pragma once

#include "platform/View.h"

class QTimer;

// The spinning activity indicator: twelve spokes fading round, white or grey, 20 or 37 points.
class ActivityIndicatorView : public View
{
    Q_OBJECT

public:
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicatorView(Style style = Style::White, QWidget *parent = nullptr);

    Style style() const { return m_style; }
    void setStyle(Style style);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    // Hidden while stopped (the default).
    void setHidesWhenStopped(bool hides);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
    QColor m_color;
    QTimer *m_timer = nullptr;
    int m_step = 0;
    bool m_hidesWhenStopped = true;
};
