#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class NewMainViewController;

// What the control screen shows, as "aspect=value" texts a test row can name: the keys' pictures
// ("smart=on", "wind=main_air_fun_3"), the power overlays and menu key, the indoor rank, the screen's
// flags and the app's timer flag.
QMap<QString, QString> controlDisplay(NewMainViewController *screen);

// The aspects of `expected` ("aspect=value") that the screen does not show, as a readable list.
QStringList displayMismatches(NewMainViewController *screen, const QStringList &expected);
