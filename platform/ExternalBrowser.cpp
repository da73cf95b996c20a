#include "ExternalBrowser.h"

#include <stdexcept>

#include "DesktopLauncher.h"

void ExternalBrowser::open(const std::string& address)
{
    if (const auto reason = DesktopLauncher::open(address))
        throw std::runtime_error("Не удалось открыть адрес " + address + (reason->empty() ? "" : ": " + *reason));
}
