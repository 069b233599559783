#pragma once

#include <QStringList>

class MainViewController;

// What the earlier control screen shows, as "aspect=value" texts a test row can name: the readouts as
// their cells' characters ("tvoc=_12.0", "_" a blank cell), the readout labels, the rank and its ring,
// the windmill, the power, the touch views' lit states and pictures, the alerts.
// Returns the aspects of `expected` that the screen does not show, as "aspect: shown, wanted".
QStringList earlierMismatches(MainViewController *screen, const QStringList &expected);
