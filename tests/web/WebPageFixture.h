#pragma once
#include <map>
#include <string>

#include "WebTestEnvironment.h"
#include "WindowFixture.h"

// The main window with the web test environment, and the means to find and click things
// inside the pages it shows.
class WebPageFixture : public WindowFixture {
protected:
    static constexpr const char* Site = "http://www.veldorin.example";

    static LoopbackServer& web() { return WebTestEnvironment::web(); }
    // Runs a script in any of the program's web views and returns its result as text.
    static std::string textOf(WebKitWebView* view);

    // The visible text of the browser area's page; waits until it holds `part`.
    std::string pageText() { return textOf(form->browser().view()); }
    bool waitForText(const std::string& part, int timeoutMs = 10000);

    // `text` with each key of `values` replaced by its value.
    static std::string fill(std::string text, const std::map<std::string, std::string>& values);
    // Serves `html` at `url` and shows it in the reading view.
    void openServedPage(const std::string& url, const std::string& html);

    // Where the centre of the first line of the first element matching `selector` (no single quotes) is on the
    // screen, scrolled into view first; clicks it with the real pointer.
    Point inPage(const std::string& selector);
    void clickInPage(const std::string& selector, int repeat = 1);

    // The reader's own commands load the book's documents: the picture, then "В НАЧАЛО" and ">>".
    void expectThePictureAndTheBookToLoad();
};
