#pragma once

#include "platform/View.h"

class Label;

// The help panel shown when a purifier's firmware upgrade has failed: a dimmed background and a
// card with the likely causes. The device list adds the card's close button on its bottom strip.
class UpFailureUIView : public View
{
    Q_OBJECT

public:
    explicit UpFailureUIView(QWidget *parent = nullptr);

    // Builds the dim view and the card.
    void addFailView();
    // The bottom edge of the card of the panel built last, in the panel's coordinates; 0 before any.
    static int upFailHeight();

    static void setLableStyle(Label *label, const QString &lableText);
};
