#pragma once
#include <string>
#include <string_view>

// Where an address may go from the program's web views: which loads stay in a view, which go
// to the reader's own programs and which are refused.
namespace NavigationPolicy {

// The book's view shows the program's documents; a separate window shows web pages only.
enum class View { Book, Separate };
enum class Navigation { Load, MailHandler, Refuse };
enum class NewWindow { Nothing, DefaultBrowser, MailHandler, SeparateWindow };

// The address's scheme in lower case, or empty when it has none.
std::string scheme(std::string_view address);

// A load in a view (a link followed, a redirect, a script setting the location, a frame).
Navigation navigation(View view, std::string_view address, bool userGesture);

// A request for a new window. `method` is the request's HTTP method, empty for GET. Only
// what the reader asked for opens anything; a request that carries a body (a posted form)
// cannot be handed to another program with its fields and gets a window of our own.
NewWindow newWindow(std::string_view address, std::string_view method, bool userGesture);

}  // namespace NavigationPolicy
