// Web pages cannot reach the program's documents: no frame, image, script, fetch, XHR, top
// navigation, redirect or new window of theirs gets to the res: handler, while the program's
// own loads go on working.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "BookEncoder.h"
#include "BuildSettings.h"
#include "ExtraDocuments.h"
#include "WebPageFixture.h"
#include "platform/ExecutablePath.h"
#include "platform/PageWindow.h"
#include "platform/ResAddress.h"

namespace {
// The text as a JavaScript string literal.
std::string literal(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out + "'";
}

// A script that asks for each address with a synchronous XMLHttpRequest, as many times as
// given, and returns one line per address: what came back (the error's name, or the status
// and how many characters), then the median time in milliseconds.
std::string synchronousRequests(const std::vector<std::string>& addresses, int times)
{
    std::string list;
    for (const auto& address : addresses) list += literal(address) + ",";
    return "(function () { const lines = [];"
           " for (const address of [" + list + "]) {"
           "  let outcome = ''; const times = [];"
           "  for (let i = 0; i < " + std::to_string(times) + "; ++i) {"
           "   const start = performance.now();"
           "   try { const x = new XMLHttpRequest(); x.open('GET', address, false); x.send();"
           "         outcome = 'status ' + x.status + ', ' + x.responseText.length + ' characters'; }"
           "   catch (e) { outcome = 'error ' + e.name; }"
           "   times.push(performance.now() - start); }"
           "  times.sort((a, b) => a - b);"
           "  lines.push(outcome + '\\t' + times[times.length >> 1].toFixed(3)); }"
           " return lines.join('\\n'); })()";
}

struct Outcome {
    std::string address, result;
    double medianMs;
};

std::vector<Outcome> outcomes(const std::vector<std::string>& addresses, const std::string& lines)
{
    std::vector<Outcome> result;
    std::istringstream in(lines);
    std::string line;
    for (const auto& address : addresses) {
        if (!std::getline(in, line)) break;
        const auto tab = line.find('\t');
        result.push_back({address, line.substr(0, tab), tab == std::string::npos ? -1 : std::stod(line.substr(tab + 1))});
    }
    return result;
}

// The ways a page was seen to name the book's documents, and addresses that name nothing.
struct Addresses {
    std::vector<std::string> real, wrong;
};

Addresses documentAddresses()
{
    const std::string exe = ExecutablePath::current();
    const std::string p0 = ResAddress::forDocument(exe, "p0");
    const std::string base = p0.substr(0, p0.size() - 3);  // "res://<exe>"
    const std::string name = exe.substr(exe.rfind('/') + 1);
    const std::string upper = "RES" + base.substr(3);
    return {{p0, base + "/P0", base + "/p0#top", upper + "/p0", base + "/%70%30", base + "/./p0",
             base + "/../" + name + "/p0", base + "/advert", base + "/ADVERT", base + "/book.html",
             base + "/kit/Index.html?x=1", base + "/kit/style/book.css", base + "/kit/fonts/Mono.ttf",
             base + "/kit/img/dot.png", base + "/kit/img/box.svg", base + "/kit/js/module.mjs",
             base + "/kit/data/info.json", base + "/KIT/style/../js/plain.js"},
            {base + "/p1", base + "/nothing", ResAddress::forDocument("/home/reader/Mirandolia", "p0"),
             ResAddress::forDocument("/usr/bin/env", "p0"), "res:///p0"}};
}
// The files of a real-shaped book in folders: a page, a stylesheet (asked for in CORS mode) that
// imports another, which brings a font, images by src and srcset, SVG, a classic and a module
// script (CORS mode), and a script's fetch of a JSON file.
std::map<std::string, std::string> bookFiles()
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string png(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08"
        "\x02\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\x10\x32\x09\x03"
        "\x22\x06\x08\x05\x00\x10\x0e\x02\x71\x83\x7e\xc4\xda\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42"
        "\x60\x82",
        73);
    return {
        {"kit/Index.html", R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>loading</title>
<link rel="stylesheet" href="style/book.css" crossorigin="anonymous">
<script src="js/plain.js"></script>
<script type="module" src="js/module.mjs"></script>
</head><body>
<p id="styled">styled</p><p id="imported">imported</p>
<img id="png" src="img/dot.png"><img id="set" srcset="img/dot.png 1x, img/dot.png 2x"><img id="svg" src="img/box.svg">
<span style="font-family: KitMono; font-size: 20px">iiiiiiiiii</span>
<script>
window.addEventListener('load', async () => {
  const r = [getComputedStyle(styled).color, getComputedStyle(imported).color,
             png.naturalWidth, set.naturalWidth, svg.naturalWidth];
  await document.fonts.ready;
  r.push([...document.fonts].map(f => f.family + ' ' + f.status).join('|'), window.plainRan, window.moduleRan);
  try { r.push(await (await fetch('data/info.json?v=1')).text()); } catch (e) { r.push('fetch ' + e.name); }
  document.title = r.join(';');
});
</script></body></html>)HTML"},
        {"kit/style/book.css", "@import url(\"base.css\");\n#styled { color: rgb(1, 2, 3) }\n"},
        {"kit/style/base.css",
         "#imported { color: rgb(4, 5, 6) }\n"
         "@font-face { font-family: KitMono; src: url(\"../fonts/Mono.ttf\") format(\"truetype\") }\n"},
        {"kit/fonts/Mono.ttf", font},
        {"kit/img/dot.png", png},
        {"kit/img/box.svg",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="7" height="5"><rect width="7" height="5" fill="#123456"/></svg>)"},
        {"kit/js/plain.js", "window.plainRan = 'plain';\n"},
        {"kit/js/module.mjs", "window.moduleRan = 'module';\n"},
        {"kit/data/info.json", "{\"ok\":true}"},
        // Documents as authors write them: UTF-8 undeclared, Latin-1 declared, an XML declaration only.
        {"kit/undeclared.html",
         "<!DOCTYPE html><html><head><title>\u00e9 \u2192 \u4e2d</title></head><body></body></html>"},
        {"kit/latin1.html", "<html><head><meta charset=\"iso-8859-1\"><title>caf\xe9</title></head></html>"},
        {"kit/xml-declared.xhtml",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
         "<head><title>caf\xe9</title></head><body/></html>"},
        {"kit/xml-declared.html",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<html><head><title>caf\xe9</title></head></html>"},
    };
}

class ResIsolationTest : public WebPageFixture {
protected:
    void SetUp() override
    {
        WebPageFixture::SetUp();
        res = ResAddress::forRunningExecutable("p0");
        web().serve(redirect, LoopbackServer::redirectTo(res));
        // A web page's stylesheet importing the book's and bringing its font, in CORS mode.
        web().serve(
            std::string(Site) + "/test/with-res-font.css",
            {200,
             "@import url(\"" + file("kit/style/base.css") + "\");\n@font-face { font-family: ResProbe; src: url(\"" +
                 file("kit/fonts/Mono.ttf") + "\") }\n",
             "text/css",
             {}});
    }
    static std::string file(const std::string& name) { return ResAddress::forRunningExecutable(name); }
    std::string res;
    const std::string redirect = std::string(Site) + "/test/redirect-to-res";
};

TEST_F(ResIsolationTest, NothingAWebPageTriesReachesTheResHandler)
{
    const unsigned before = resRequestsSeen();

    // Subresources, a frame and a redirected frame, fetch and XHR, all at once.
    const std::string attempts = std::string(Site) + "/test/res-attempts";
    openServedPage(attempts, fill(R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>trying</title>
</head><body>
<iframe src="{res}"></iframe>
<iframe src="{redirect}"></iframe>
<img src="{res}">
<img srcset="{png} 1x, {png} 2x">
<script src="{res}"></script>
<script type="module" src="{module}"></script>
<link rel="stylesheet" href="{res}">
<link rel="stylesheet" href="{css}">
<link rel="stylesheet" href="{css}" crossorigin="anonymous">
<link rel="stylesheet" href="/test/with-res-font.css">
<span style="font-family: ResProbe">probe</span>
<p><button id="open" onclick="window.open('{res}')">open</button></p>
<p><a id="go" href="{res}">go</a></p>
<script>
const tries = [
  fetch('{res}').then(() => 'fetch reached', () => 'fetch refused'),
  fetch('{redirect}').then(() => 'redirect reached', () => 'redirect refused'),
  fetch('{font}', {mode: 'cors'}).then(() => 'font fetch reached', () => 'font fetch refused'),
  new FontFace('ResFace', 'url({font})').load().then(() => 'font reached', () => 'font refused'),
  new Promise(done => {
    try {
      const request = new XMLHttpRequest();
      request.open('GET', '{res}');
      request.onload = () => done('xhr reached');
      request.onerror = () => done('xhr refused');
      request.send();
    } catch (e) { done('xhr refused'); }
  }),
];
Promise.all(tries).then(r => { document.title = r.join(', '); });
</script></body></html>)HTML",
                                  {{"{res}", res},
                                   {"{redirect}", redirect},
                                   {"{png}", file("kit/img/dot.png")},
                                   {"{module}", file("kit/js/module.mjs")},
                                   {"{css}", file("kit/style/book.css")},
                                   {"{font}", file("kit/fonts/Mono.ttf")}}));
    ASSERT_TRUE(waitFor([&] { return evaluate("document.title") != "trying"; }));
    EXPECT_EQ(evaluate("document.title"),
              "fetch refused, redirect refused, font fetch refused, font refused, xhr refused");
    pump(500);
    EXPECT_EQ(resRequestsSeen(), before);

    // A new window and a top navigation, each with the reader's click.
    clickInPage("#open");
    pump(500);
    clickInPage("#go");
    pump(1000);
    EXPECT_EQ(pageUrl(), attempts);
    EXPECT_EQ(resRequestsSeen(), before);
    EXPECT_TRUE(form->browser().separateWindows().empty());

    // A script setting the location.
    evaluate("location.href = '" + res + "'; 1");
    pump(1000);
    EXPECT_EQ(pageUrl(), attempts);

    // The main frame redirected into res:.
    const auto redirects = [&] {
        int count = 0;
        for (const auto& request : web().requests()) count += request.url == redirect;
        return count;
    };
    const int redirectsBefore = redirects();
    EXPECT_GE(redirectsBefore, 2);  // the frame's and fetch's
    form->OpenInReadingView(redirect);
    ASSERT_TRUE(waitFor([&] { return redirects() > redirectsBefore; }));
    pump(1500);
    EXPECT_EQ(resRequestsSeen(), before);
    EXPECT_TRUE(WebTestEnvironment::browserLaunches().empty());
    // WebKit cancels that load; a cancelled load is no failure to show.
    EXPECT_EQ(pageText().find("Страница не открылась"), std::string::npos) << pageText();

    // The program's own load still works.
    chooseMenuItemAt(onScreen("WebBrowser1"));
    click("Label11");
    ASSERT_TRUE(waitForPage("/p0"));
    EXPECT_EQ(evaluate("document.title"), "Мирандолия Эсталурина");
    EXPECT_GT(resRequestsSeen(), before);
}

// A synchronous request goes past WebKit's own checks straight to the handler; it must get the
// same error as a document that does not exist, whatever the address, from the book's view and
// from a separate window.
class ResSynchronousRequestTest : public WebPageFixture {
protected:
    void expectNothingServed(WebKitWebView* view, const char* where)
    {
        const Addresses addresses = documentAddresses();
        std::vector<std::string> all = addresses.real;
        all.insert(all.end(), addresses.wrong.begin(), addresses.wrong.end());
        const auto results = outcomes(all, evaluateIn(view, synchronousRequests(all, 15)));
        ASSERT_EQ(results.size(), all.size());
        const std::string refused = results.back().result;
        EXPECT_EQ(refused, "error NetworkError") << where;
        for (const auto& outcome : results) {
            EXPECT_EQ(outcome.result, refused) << where << ": " << outcome.address;
            std::cout << where << "  " << outcome.medianMs << " ms  " << outcome.result << "  " << outcome.address << "\n";
        }
    }
};

TEST_F(ResSynchronousRequestTest, FromAWebPageInTheBooksViewOrASeparateWindowGetsNoDocument)
{
    ExtraDocuments::add(form->browser(), bookFiles());
    const std::string page = std::string(Site) + "/test/reader";
    const std::string reply = std::string(Site) + "/test/reply";
    web().serve(reply, LoopbackServer::page("<!DOCTYPE html><html><head><title>reply</title></head><body>reply</body></html>"));
    openServedPage(page, R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>reader</title></head><body>
<form method="POST" action="/test/reply" target="_blank"><input name="a" value="b"><input id="send" type="submit" value="send"></form>
</body></html>)HTML");
    expectNothingServed(form->browser().view(), "book's view");

    clickInPage("#send");
    const auto windows = [&] { return form->browser().separateWindows(); };
    ASSERT_TRUE(waitFor([&] {
        return windows().size() == 1 && windows()[0]->get_title() == "reply" && !webkit_web_view_is_loading(windows()[0]->view());
    }));
    expectNothingServed(windows()[0]->view(), "separate window");
    windows()[0]->close();
    ASSERT_TRUE(waitFor([&] { return windows().empty(); }));

    // The program's own loads still get their documents.
    expectThePictureAndTheBookToLoad();
}

// A document of the book reaches another by a relative link, as chapters do.
TEST_F(ResSynchronousRequestTest, ALinkInOneOfTheBooksDocumentsOpensAnother)
{
    ExtraDocuments::add(form->browser(), {{"CONTENTS", R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>contents</title></head><body>
<p><a id="chapter" href="p0">the book</a></p>
</body></html>)HTML"}});
    form->OpenInReadingView(ResAddress::forRunningExecutable("contents"));
    ASSERT_TRUE(waitForPage("/contents"));
    EXPECT_EQ(evaluate("document.title"), "contents");
    clickInPage("#chapter");
    ASSERT_TRUE(waitForPage("/p0"));
    EXPECT_EQ(evaluate("document.title"), "Мирандолия Эсталурина");
}

// While the program loads a document in place of a web page, the view's address is already the
// document's and the page still runs: what it asks for then, without a referrer, gets nothing.
TEST_F(ResSynchronousRequestTest, APageAskingWhileThePictureReplacesItGetsNothing)
{
    const std::string page = std::string(Site) + "/test/asking";
    const std::string leak = std::string(Site) + "/test/leak";
    web().serve(leak, LoopbackServer::page("noted"));
    const std::string base = ResAddress::forRunningExecutable("advert");
    openServedPage(page, fill(R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><meta name="referrer" content="no-referrer">
<title>asking</title></head><body><script>
let tries = 0;
function ask() {
  for (const address of ['{advert}', '{p0}']) {
    ++tries;
    try {
      const x = new XMLHttpRequest(); x.open('GET', address, false); x.send();
      if (x.responseText.length) navigator.sendBeacon('{leak}', address + ' ' + x.responseText.length);
    } catch (e) {}
  }
  setTimeout(ask, 0);
}
ask();
</script></body></html>)HTML", {{"{advert}", base}, {"{p0}", ResAddress::forRunningExecutable("p0")}, {"{leak}", leak}}));
    ASSERT_TRUE(waitFor([&] { return std::stoi("0" + evaluate("tries")) > 100; }));
    click("Image2");
    ASSERT_TRUE(waitForPage("/advert"));
    EXPECT_NE(pageText().find("Зорелак"), std::string::npos);
    pump(500);
    for (const auto& request : web().requests()) EXPECT_NE(request.url, leak) << request.body;
}

// ">>" given while the view is still loading its first, empty page: WebKit may report the
// empty page's address to the handler, but the load is the program's own.
TEST_F(ResSynchronousRequestTest, TheBookOpensWhileTheViewIsStillLoadingItsEmptyPage)
{
    for (int round = 0; round < 5; ++round) {
        webkit_web_view_load_uri(form->browser().view(), "about:blank");
        form->OpenInReadingView(ResAddress::forRunningExecutable(round % 2 ? "advert" : "p0"));
        ASSERT_TRUE(waitForPage(round % 2 ? "/advert" : "/p0"));
        EXPECT_EQ(pageText().find("Документ не найден"), std::string::npos) << round;
    }
}

// The book's text 100 times over (about 7.4 MB), as a big book would be: WebKit gets all of it,
// byte for byte, read from the document's stream a piece at a time.
TEST_F(ResSynchronousRequestTest, ALargeDocumentIsServedWholeAndByteForByte)
{
    GBytes* stored = g_resources_lookup_data(BOOK_RESOURCE_PREFIX "/html/P0", G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    ASSERT_NE(stored, nullptr);
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(stored, &size));
    const std::string p0(data, size);
    g_bytes_unref(stored);
    const auto bodyStart = p0.find('>', p0.find("<body")) + 1;
    const auto bodyEnd = p0.rfind("</body>");
    ASSERT_LT(bodyStart, bodyEnd);
    std::string large = p0.substr(0, bodyStart);
    for (int copy = 0; copy < 100; ++copy) large += p0.substr(bodyStart, bodyEnd - bodyStart);
    large += "<p id=\"last\">the end</p>" + p0.substr(bodyEnd);
    ExtraDocuments::add(form->browser(), {{"LARGE", large}});

    form->OpenInReadingView(ResAddress::forRunningExecutable("large"));
    ASSERT_TRUE(waitForPage("/large", 30000));
    EXPECT_EQ(evaluate("document.getElementById('last').textContent"), "the end");
    EXPECT_EQ(evaluate("document.title"), "Мирандолия Эсталурина");
    EXPECT_EQ(evaluate("String(document.getElementsByTagName('p').length % 100)"), "1");  // 100 times the book's, and the last

    struct Received {
        bool done = false;
        std::string bytes;
    } received;
    webkit_web_resource_get_data(
        webkit_web_view_get_main_resource(form->browser().view()), nullptr,
        +[](GObject* resource, GAsyncResult* result, gpointer data) {
            auto* into = static_cast<Received*>(data);
            gsize length = 0;
            if (guchar* bytes = webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(resource), result, &length, nullptr)) {
                into->bytes.assign(reinterpret_cast<const char*>(bytes), length);
                g_free(bytes);
            }
            into->done = true;
        },
        &received);
    ASSERT_TRUE(waitFor([&] { return received.done; }, 30000));
    EXPECT_EQ(received.bytes.size(), large.size());
    EXPECT_TRUE(received.bytes == large) << "the served bytes differ from the stored ones";
}

TEST_F(ResSynchronousRequestTest, ABooksDocumentLoadsItsStylesImagesScriptsAndFontsFromItsFolders)
{
    ExtraDocuments::add(form->browser(), bookFiles());
    form->OpenInReadingView(ResAddress::forRunningExecutable("kit/Index.html"));
    std::string title;
    ASSERT_TRUE(waitFor([&] { return (title = evaluate("document.title")).find(';') != std::string::npos; }, 20000));
    EXPECT_EQ(title, "rgb(1, 2, 3);rgb(4, 5, 6);2;2;7;KitMono loaded;plain;module;{\"ok\":true}");

    // Each document read in the encoding its author meant, UTF-8 where it declares none.
    for (const auto& [name, expected] :
         std::vector<std::pair<std::string, std::string>>{{"kit/undeclared.html", "\u00e9 \u2192 \u4e2d"},
                                                          {"kit/latin1.html", "caf\u00e9"},
                                                          {"kit/xml-declared.xhtml", "caf\u00e9"},
                                                          {"kit/xml-declared.html", "caf\u00e9"}}) {
        form->OpenInReadingView(ResAddress::forRunningExecutable(name));
        ASSERT_TRUE(waitForPage(name));
        EXPECT_TRUE(waitFor([&] { return evaluate("document.title") == expected; }))
            << name << ": " << evaluate("document.title");
    }
}

// A start document kept in a folder, as EPUB books keep theirs, is served at the top: its stored
// form finds its stylesheet, picture and links from its folder, and its links to its own places
// scroll it rather than load its copy. (The book's own P0 is taken here, so the form is served
// as COVERDOC: its links to places are turned to that name.)
TEST_F(ResSynchronousRequestTest, AStartDocumentInAFolderFindsItsFilesAndItsOwnPlaces)
{
    const std::string cover = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>cover</title>
<link rel="stylesheet" href="../Styles/cover.css"></head><body>
<img id="dot" src="../Images/dot.png"><p><a id="far" href="#end">to the end</a> <a id="next" href="ch.2.html">next</a></p>
<div style="height: 3000px"></div><p id="end">the end</p></body></html>)HTML";
    std::string stored =
        BookEncoder({"books.example", "ads@books.example"}).storeStartAsWritten(cover, "kit/Text/cover.html");
    ASSERT_NE(stored.find("<base href=\"kit/Text/cover.html\"/>"), std::string::npos) << stored;
    const std::size_t place = stored.find("../../P0#end");
    ASSERT_NE(place, std::string::npos) << stored;
    stored.replace(place, 8, "../../COVERDOC");
    auto files = bookFiles();
    files.insert({{"COVERDOC", stored},
                  {"kit/Text/cover.html", cover},
                  {"kit/Styles/cover.css", "body { background: rgb(7, 8, 9) }"},
                  {"kit/Images/dot.png", files.at("kit/img/dot.png")},
                  {"kit/Text/ch.2.html", "<!DOCTYPE html><title>two</title>"}});
    ExtraDocuments::add(form->browser(), files);

    form->OpenInReadingView(ResAddress::forRunningExecutable("COVERDOC"));
    ASSERT_TRUE(waitForPage("/COVERDOC"));
    ASSERT_TRUE(waitFor([&] { return evaluate("document.readyState") == "complete"; }));
    EXPECT_EQ(evaluate("getComputedStyle(document.body).backgroundColor"), "rgb(7, 8, 9)");
    EXPECT_EQ(evaluate("String(document.getElementById('dot').naturalWidth)"), "2");
    evaluate("window.same = 'the same document'; 1");
    clickInPage("#far");
    ASSERT_TRUE(waitForPage("/COVERDOC#end"));
    EXPECT_TRUE(waitFor([&] { return evaluate("String(window.scrollY > 1000)") == "true"; }));
    EXPECT_EQ(evaluate("window.same"), "the same document");
    evaluate("window.scrollTo(0, 0); 1");
    clickInPage("#next");
    ASSERT_TRUE(waitForPage("/kit/Text/ch.2.html"));
    EXPECT_TRUE(waitFor([&] { return evaluate("document.title") == "two"; }));
}

}  // namespace
