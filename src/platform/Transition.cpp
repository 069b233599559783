#include "platform/Transition.h"

#include "platform/TransitionOverlay.h"
#include "platform/Window.h"

void Transition::add(QWidget *layer, Type type, double seconds)
{
    if (!layer)
        return;
    // Drawn in the window, above whatever is presented over the layer meanwhile.
    QWidget *host = Window::windowOf(layer);
    if (!host)
        host = layer->window();
    const QRect area(layer->mapTo(host, QPoint(0, 0)), layer->size());
    new TransitionOverlay(host, area, type, seconds);
}
