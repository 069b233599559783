/*
 * Keeps a global pointer to the delegate made last, which a destructor clears only if it is still
 * its own.
 */
#include "core/app/AppDelegate.h"

namespace {
AppDelegate *g_appDelegate = nullptr;
}

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
    , m_machines(std::make_shared<MachineList>())
{
    g_appDelegate = this;
}

AppDelegate::~AppDelegate()
{
    if (g_appDelegate == this)
        g_appDelegate = nullptr;
}

AppDelegate *AppDelegate::GetAppDelegate()
{
    return g_appDelegate;
}
