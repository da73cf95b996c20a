#pragma once
#include <sstream>
#include <string>

#include <gtkmm/label.h>

#include "TForm1.h"

// The contact address as the reader sees it: the sixth line of the contact text.
inline std::string shownAddress(TForm1& form)
{
    std::istringstream lines(static_cast<Gtk::Label&>(form.element("Memo1")).get_text());
    std::string line;
    for (int i = 0; i < 6; ++i) std::getline(lines, line);
    return line;
}
