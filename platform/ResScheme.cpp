#include "platform/ResScheme.h"

#include <atomic>
#include <map>
#include <optional>
#include <string>

#include <gio/gio.h>

#include "BuildSettings.h"
#include "platform/AsciiText.h"
#include "platform/ExecutablePath.h"
#include "platform/GObjectHolder.h"
#include "platform/ResRequestPolicy.h"
#include "platform/ResResolver.h"
#include "platform/ResSchemeStream.h"

namespace {
constexpr const char* ResourcePrefix = BOOK_RESOURCE_PREFIX "/";
constexpr const char* DocumentFolder = BOOK_RESOURCE_PREFIX "/html/";
constexpr const char* ProgramLoadKey = "book-res-program-load";
std::atomic<unsigned> seen{0};

std::string resourceText(const std::string& path, std::string fallback)
{
    GBytes* bytes = g_resources_lookup_data(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    if (!bytes) return fallback;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::string text(data ? data : "", size);
    g_bytes_unref(bytes);
    return text;
}

// Every file under the resource folder `folder` (ending in '/'), by its path below it.
void addFiles(ResResolver::Catalogue& files, const std::string& folder, const std::string& below)
{
    char** names = g_resources_enumerate_children(folder.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    if (!names) return;
    for (char** name = names; *name; ++name) {
        const std::string child = *name;
        if (child.ends_with('/'))
            addFiles(files, folder + child, below + child);
        else
            files.emplace(below + child, ResResolver::Entry{folder + child, {}});
    }
    g_strfreev(names);
}

// The book's files are the resource list's html/ folder, by their paths in the book's folder;
// P0 and ADVERT are the start document and the advert page, which are reached by their file
// names too, and the picture by its own. Only names are read here: a file's bytes are looked
// up when it is asked for, so a compressed one is decompressed only then.
const ResResolver& resolver()
{
    static const ResResolver instance = [] {
        ResResolver::Catalogue files;
        addFiles(files, DocumentFolder, "");
        const std::string start = resourceText(std::string(ResourcePrefix) + "data/start", "book.html");
        const auto alias = [&](const std::string& name, const std::string& key, std::string_view type) {
            for (const auto& [present, entry] : files)
                if (AsciiText::equalIgnoringCase(present, name)) return;
            if (g_resources_get_info(key.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr))
                files.emplace(name, ResResolver::Entry{key, std::string(type)});
        };
        const std::string p0 = std::string(DocumentFolder) + "P0";
        if (auto found = files.find("P0"); found != files.end())
            found->second.mimeType = ResResolver::contentType(start);
        alias(start, p0, ResResolver::contentType(start));
        alias("advert.html", std::string(DocumentFolder) + "ADVERT", "text/html");
        alias("picture.jpg", std::string(ResourcePrefix) + "image/picture.jpg", "image/jpeg");
        return ResResolver(files);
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
        GBytes* bytes =
            g_resources_lookup_data(std::string(document.key).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
        if (!bytes) {
            fail(G_IO_ERROR_NOT_FOUND, ResResolver::unknownName().reason);
            return;
        }
        // The stream reads the stored bytes as they are; nothing is converted. Files go out
        // without a charset, so each document's own declaration decides, as in its folder.
        GObjectHolder<GInputStream> stream(ResSchemeStream::create(bytes));
        const auto size = static_cast<gint64>(g_bytes_get_size(bytes));
        g_bytes_unref(bytes);
        GObjectHolder<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
        webkit_uri_scheme_response_set_content_type(response.get(), std::string(document.mimeType).c_str());
        // What a document asks for in CORS mode (a module script, a script's fetch) carries the
        // documents' own origin, which the policy has checked; WebKit wants it named back.
        if (asked.origin) {
            SoupMessageHeaders* answer = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
            soup_message_headers_append(answer, "Access-Control-Allow-Origin", std::string(*asked.origin).c_str());
            webkit_uri_scheme_response_set_http_headers(response.get(), answer);  // takes it
        }
        webkit_uri_scheme_request_finish_with_response(request, response.get());
    } catch (const std::exception& failure) {
        fail(G_IO_ERROR_FAILED, failure.what());
    }
}
