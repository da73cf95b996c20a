/*
 * Turns a test's documents into a GResource bundle and registers it in the running process. The
 * documents and an XML list of them are written to a folder, glib-compile-resources packs them,
 * and the bundle is loaded and registered under the book's html prefix. A failed compile or load
 * throws before anything is registered.
 */
#include "ExtraDocuments.h"

#include <fstream>
#include <stdexcept>

#include <gio/gio.h>

#include "BuildSettings.h"
#include "WebTestEnvironment.h"

void ExtraDocuments::add(const WebBrowser& browser, const std::map<std::string, std::string>& documents)
{
    // A browser that has no engine yet passes, since no request can have been counted.
    if (browser.engine() && browser.engine()->resRequestsSeen() != 0)
        throw std::logic_error("documents added after the res: handler has read its catalogue");
    const std::string folder = WebTestEnvironment::folder() + "/extra-documents";
    g_mkdir_with_parents(folder.c_str(), 0700);
    std::string list = "<gresources><gresource prefix=\"" BOOK_RESOURCE_PREFIX "/html\">";
    for (const auto& [name, bytes] : documents) {
        // A name may be a path in folders, as a book's files are.
        if (const auto slash = name.rfind('/'); slash != std::string::npos)
            g_mkdir_with_parents((folder + "/" + name.substr(0, slash)).c_str(), 0700);
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the compiler runs.
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
        list += "<file>" + name + "</file>";
    }
    list += "</gresource></gresources>";
    std::ofstream(folder + "/extra.gresource.xml") << list;

    const std::string bundle = folder + "/extra.gresource";
    const std::string command = std::string(BOOK_GLIB_COMPILE_RESOURCES) + " --sourcedir=" + folder + " --target=" +
                                bundle + " " + folder + "/extra.gresource.xml";
    int status = -1;
    // A successful spawn says nothing about the exit code, so the wait status is checked as well.
    if (!g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, &status, nullptr) ||
        !g_spawn_check_wait_status(status, nullptr))
        throw std::runtime_error("glib-compile-resources could not store the test's documents");
    GError* error = nullptr;
    GResource* resource = g_resource_load(bundle.c_str(), &error);
    if (!resource) {
        // Copied first, because freeing the error frees its message.
        const std::string reason = error->message;
        g_error_free(error);
        throw std::runtime_error("the test's documents cannot be loaded: " + reason);
    }
    g_resources_register(resource);  // for the rest of the test program
    // The registry keeps its own reference.
    g_resource_unref(resource);
}
