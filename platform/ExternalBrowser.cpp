#include "platform/ExternalBrowser.h"

#include "platform/AddressNotice.h"
#include "platform/DesktopLauncher.h"

void ExternalBrowser::open(const std::string& address)
{
    // No browser, or one that cannot be started: the desktop itself says nothing then.
    if (DesktopLauncher::open(address) == DesktopLauncher::Result::NoProgram) AddressNotice::showWebBrowser(address);
}
