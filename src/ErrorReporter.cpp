/*
 * Shows an exception that escapes a glibmm signal handler in the error box, by rethrowing it
 * inside the registered handler to read its description.
 */
#include "ErrorReporter.h"

#include <exception>

#include <glibmm/error.h>
#include <glibmm/exceptionhandler.h>

#include "ErrorBox.h"

std::string ErrorReporter::describeCurrent()
{
    try {
        // With no exception being handled, this rethrow would end the program through
        // std::terminate.
        throw;
    } catch (const Glib::Error& failure) {
        return failure.what();
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "Unknown failure";
    }
}

void ErrorReporter::install(std::string title, std::function<Gtk::Window*()> parent)
{
    Glib::add_exception_handler([title = std::move(title), parent = std::move(parent)] {
        // The parent window is asked for at each failure, not once at installation.
        ErrorBox::show(parent ? parent() : nullptr, title, describeCurrent());
    });
}
