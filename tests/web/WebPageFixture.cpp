#include "WebPageFixture.h"

#include <cstdio>

std::string WebPageFixture::evaluateIn(WebKitWebView* view, const std::string& script)
{
    struct Call {
        bool done = false;
        std::string result;
    } call;
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto* call = static_cast<Call*>(data);
            GError* error = nullptr;
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error)) {
                char* text = jsc_value_to_string(value);
                call->result = text ? text : "";
                g_free(text);
                g_object_unref(value);
            } else {
                call->result = std::string("error: ") + (error ? error->message : "?");
                g_clear_error(&error);
            }
            call->done = true;
        },
        &call);
    waitFor([&] { return call.done; });
    return call.result;
}

std::string WebPageFixture::textOf(WebKitWebView* view)
{
    return evaluateIn(view, "document.body ? document.body.innerText : ''");
}

bool WebPageFixture::waitForText(const std::string& part, int timeoutMs)
{
    return waitFor(
        [&] {
            if (webkit_web_view_is_loading(form->browser().view())) return false;
            return pageText().find(part) != std::string::npos;
        },
        timeoutMs);
}

std::string WebPageFixture::fill(std::string text, const std::map<std::string, std::string>& values)
{
    for (const auto& [key, value] : values)
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    return text;
}

void WebPageFixture::openServedPage(const std::string& url, const std::string& html)
{
    web().serve(url, LoopbackServer::page(html));
    form->OpenInReadingView(url);
    ASSERT_TRUE(waitForPage(url));
}

WindowFixture::Point WebPageFixture::inPage(const std::string& selector)
{
    const std::string where = evaluate("(function () { const e = document.querySelector('" + selector +
                                       "'); e.scrollIntoView({block: 'center'});"
                                       " const r = e.getClientRects()[0];"
                                       " return Math.round(r.left + r.width / 2) + ' ' +"
                                       " Math.round(r.top + r.height / 2); })()");
    int x = -1, y = -1;
    if (std::sscanf(where.c_str(), "%d %d", &x, &y) != 2) ADD_FAILURE() << selector << ": " << where;
    pump(100);  // let the scrolled page be drawn
    return onScreen(form->element("WebBrowser1"), x, y);
}

void WebPageFixture::clickInPage(const std::string& selector, int repeat) { clickAt(inPage(selector), 1, repeat); }
