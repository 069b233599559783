/*
 * Prepares screens built on a scroll view: moves views loaded from the interface file into the
 * scrolling content and fits the background to the display.
 */
#include "control/ScrollScreenLayout.h"

#include "platform/MainScreen.h"
#include "platform/ScrollView.h"
#include "platform/ViewController.h"

void ScrollScreenLayout::adoptInterfaceFileChildren(ScrollView *scrollView)
{
    // The list is a copy taken before any view moves, so moving children does not upset the loop.
    // Only direct children are taken; deeper views travel with their parents.
    const QList<QWidget *> children = scrollView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // The content view is the place the others move to and must not be added to itself.
        if (child != scrollView->contentView())
            scrollView->addSubview(child);
    }
}

void ScrollScreenLayout::setIphoneCompatible(ViewController *screen, View *bgImageView)
{
    if (MainScreen::systemVersionNumber() >= 7.0)
        screen->setExtendsUnderBars(false);
    if (MainScreen::isFourInchScreen()) {
        QRectF frame = bgImageView->frame();
        // On a 4-inch screen 568 points high this gives 568 - 20 - 44 = 504. Other sizes keep the
        // height from the interface file.
        frame.setHeight(MainScreen::bounds().height() - kStatusBarHeight - kNavigationBarHeight);
        bgImageView->setFrame(frame);
    }
}
