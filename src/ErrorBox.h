#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gtk {
class MessageDialog;
class Window;
}  // namespace Gtk

// The standard error box: an error icon, one OK button, the application title as its title
// and the failure's description. The program carries on while it is open.
namespace ErrorBox {
// `closed` runs once the reader has dismissed the box.
void show(Gtk::Window* parent, const std::string& title, const std::string& description,
          std::function<void()> closed = {});
// The boxes open now; tests read their texts.
std::vector<std::string> openTexts();
std::vector<std::string> openTitles();
}  // namespace ErrorBox
