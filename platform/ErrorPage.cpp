/*
 * Assembles complete HTML error pages as strings. Both public functions choose a title and body
 * and pass them to page(), which wraps them in the shared head, style sheet and heading. Escaping
 * is done before that call, on the address alone, since the rest is fixed markup.
 */
#include "platform/ErrorPage.h"

#include "platform/MarkupText.h"

namespace {
// Inserts title and body as they are, the title twice: as the document's title and as the visible
// heading. A caller must escape outside text first.
std::string page(std::string_view title, std::string_view body)
{
    std::string html = "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>";
    html += title;
    html +=
        "</title><style>"
        "body { font-family: \"DejaVu Sans\", sans-serif; margin: 3em; color: #222; background: #fff; }"
        "h1 { font-size: 1.4em; color: #14286e; }"
        ".address { font-family: \"DejaVu Sans Mono\", monospace; word-break: break-all; }"
        ".retry { color: #14286e; font-weight: bold; }"
        "</style></head><body><h1>";
    html += title;
    html += "</h1>";
    html += body;
    html += "</body></html>\n";
    return html;
}
}  // namespace

std::string ErrorPage::forFailedLoad(Reason reason, std::string_view address)
{
    const std::string named = "<p>Адрес: <span class=\"address\">" + MarkupText::escape(address) + "</span></p>";
    switch (reason) {
    case Reason::Certificate:
        return page("Не удалось установить защищённое соединение",
                    "<p>Сайт предъявил сертификат, который не прошёл проверку, поэтому страница не открыта.</p>" +
                        named +
                        "<p>Проверьте подключение к Интернету и правильность даты и времени на компьютере, "
                        "затем повторите команду.</p>");
    case Reason::MissingDocument:
        return page("Документ не найден", "<p>В книге нет документа с таким адресом.</p>" + named);
    // Leaves the switch for the return below it, where a value outside the enum would end up too.
    case Reason::Unreachable: break;
    }
    // The link loads the address again, as F5 does; a page of ours needs no script for it.
    return page("Страница не открылась", "<p>Не удалось загрузить страницу.</p>" + named +
                                             "<p>Проверьте подключение к Интернету и повторите команду.</p>"
                                             "<p><a class=\"retry\" href=\"" +
                                             MarkupText::escape(address) + "\">Повторить</a></p>");
}

// Takes no address, so the page has no retry link and sends the reader back to the book's sections
// instead.
std::string ErrorPage::forEndedProcess()
{
    return page("Страница закрыта из-за сбоя",
                "<p>Программа просмотра страниц завершилась. Окно книги продолжает работать.</p>"
                "<p>Выберите нужный раздел ещё раз, и страница откроется заново.</p>");
}
