#include "platform/ResScheme.h"

#include <atomic>
#include <map>
#include <optional>
#include <string>

#include <gio/gio.h>

#include "BuildSettings.h"
#include "platform/ExecutablePath.h"
#include "platform/GObjectHolder.h"
#include "platform/ResRequestPolicy.h"
#include "platform/ResResolver.h"
#include "platform/ResSchemeStream.h"

namespace {
constexpr const char* DocumentFolder = BOOK_RESOURCE_PREFIX "/html/";
constexpr const char* ProgramLoadKey = "book-res-program-load";
std::atomic<unsigned> seen{0};

// The documents are the children of the resource list's html/ folder; their bytes are
// static data of the executable and live as long as it does.
const ResResolver& resolver()
{
    static const ResResolver instance = [] {
        std::map<std::string, std::string_view> documents;
        if (char** names = g_resources_enumerate_children(DocumentFolder, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr)) {
            for (char** name = names; *name; ++name) {
                const std::string path = std::string(DocumentFolder) + *name;
                if (GBytes* bytes = g_resources_lookup_data(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr)) {
                    gsize size = 0;
                    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                    documents.emplace(*name, std::string_view(data, size));
                    g_bytes_unref(bytes);  // the data itself stays: it is the executable's
                }
            }
            g_strfreev(names);
        }
        return ResResolver(documents);
    }();
    return instance;
}

std::optional<std::string_view> header(SoupMessageHeaders* headers, const char* name)
{
    const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
    return value ? std::optional<std::string_view>(value) : std::nullopt;
}

std::string_view text(const char* value) { return value ? value : ""; }
}  // namespace

void ResScheme::install(WebKitWebContext* context)
{
    webkit_web_context_register_uri_scheme(context, "res", handle, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_local(security, "res");
    webkit_security_manager_register_uri_scheme_as_display_isolated(security, "res");
}

void ResScheme::programLoads(WebKitWebView* view, const char* address)
{
    g_object_set_data_full(G_OBJECT(view), ProgramLoadKey, g_strdup(address), g_free);
}

unsigned ResScheme::requestsSeen() { return seen.load(); }

void ResScheme::handle(WebKitURISchemeRequest* request, gpointer)
{
    ++seen;
    auto fail = [request](GIOErrorEnum code, std::string_view reason) {
        GError* error = g_error_new(G_IO_ERROR, code, "%.*s", static_cast<int>(reason.size()), reason.data());
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
    };
    // Every request ends in finish or finish_error, whatever goes wrong on the way.
    try {
        WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
        SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
        const ResRequestPolicy::Request asked{
            text(webkit_uri_scheme_request_get_uri(request)),
            text(view ? webkit_web_view_get_uri(view) : nullptr),
            text(view ? static_cast<const char*>(g_object_get_data(G_OBJECT(view), ProgramLoadKey)) : nullptr),
            text(webkit_uri_scheme_request_get_http_method(request)),
            header(headers, "Origin"),
            header(headers, "Referer"),
        };
        const auto result = ResRequestPolicy::answer(resolver(), asked, ExecutablePath::current());
        if (const auto* failure = std::get_if<ResResolver::Error>(&result)) {
            fail(failure->failure == ResResolver::Failure::NotFound    ? G_IO_ERROR_NOT_FOUND
                 : failure->failure == ResResolver::Failure::Forbidden ? G_IO_ERROR_PERMISSION_DENIED
                                                                       : G_IO_ERROR_INVALID_ARGUMENT,
                 failure->reason);
            return;
        }
        const auto& document = std::get<ResResolver::Document>(result);
        // The stream reads the stored bytes in place; nothing is converted.
        GObjectHolder<GInputStream> stream(ResSchemeStream::create(document.bytes));
        webkit_uri_scheme_request_finish(request, stream.get(), static_cast<gint64>(document.bytes.size()),
                                         std::string(ResResolver::mimeType).c_str());
    } catch (const std::exception& failure) {
        fail(G_IO_ERROR_FAILED, failure.what());
    }
}
