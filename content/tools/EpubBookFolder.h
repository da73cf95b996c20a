#pragma once
// A book's folder made from an EPUB: the publication's files under their paths, a book.ini
// filled from its package, and the default book's advert page, picture and icon to replace.
#include <string>
#include <vector>

#include "EpubPublication.h"

namespace EpubBookFolder {

// The book's description for the publication: its texts from the package's metadata, its
// [Book] keys (Start, Contents, ReadingOrder, Language) from the package; the publisher's
// values are left empty, for the kit's checks to name until they are filled.
std::string description(const EpubPublication& publication);

// Writes the folder (new, or empty) and returns the lines of the report: what was chosen,
// what was copied from the default book, what is left for the publisher. Throws
// EpubPublication::Error when a file cannot be written or would take a book file's place.
std::vector<std::string> write(const EpubPublication& publication, const std::string& folder,
                               const std::string& defaultBook);

// The publisher's keys description() leaves empty, as "[Group] Key".
std::vector<std::string> leftForThePublisher(const std::string& description);

}  // namespace EpubBookFolder
