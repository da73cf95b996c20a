/*
 * Carries the exception into a one-shot idle callback that rethrows it.
 */
#include "platform/MainLoopFailure.h"

#include <glibmm/main.h>

void MainLoopFailure::report(std::exception_ptr failure)
{
    Glib::signal_idle().connect_once([failure] { std::rethrow_exception(failure); });
}
