#pragma once

#include <QString>

class QWidget;

// The overlays of the set-up pages: a spinner with a text that keeps touches off the page while the
// page waits on a purifier or the cloud, and a short error text that takes its place.
namespace SetupOverlay {

void showProgress(QWidget *host, const QString &text);
// Hides every progress overlay of the page; false when none was up.
bool hideProgress(QWidget *host);
void showError(QWidget *host, const QString &text, double seconds);

} // namespace SetupOverlay
