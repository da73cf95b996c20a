#pragma once
// An EPUB 2 or 3 file as the publisher's tool reads it: the zip (libzip), its container, the
// package document and what they name (libxml2). Build time only: nothing of the program
// links it.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class EpubPublication {
public:
    // What is wrong, starting with the EPUB's path and, where there is one, the file inside it.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Metadata {
        std::string title;                  // the main title, on one line
        std::vector<std::string> creators;  // the authors (every creator when none is named one)
        std::string language;               // the first dc:language
        std::string publisher, rights, description;
        std::vector<std::string> subjects;
    };

    // One file of the archive that belongs to the publication (not mimetype or META-INF/).
    struct File {
        std::string path;           // inside the archive, '/' separators: also its path in the book
        bool deobfuscated = false;  // a font whose obfuscation is taken off as it is read
    };

    // Opens and checks it; throws Error on the first fault.
    explicit EpubPublication(const std::string& epubPath);
    ~EpubPublication();
    EpubPublication(const EpubPublication&) = delete;
    EpubPublication& operator=(const EpubPublication&) = delete;

    int version() const { return version_; }  // 2 or 3
    const std::string& packagePath() const { return packagePath_; }
    const Metadata& metadata() const { return metadata_; }
    const std::vector<File>& files() const { return files_; }
    // The spine's documents, in its order; `linear` is false for itemref linear="no".
    struct SpineItem {
        std::string path;
        bool linear = true;
    };
    const std::vector<SpineItem>& spine() const { return spine_; }
    // The document a reader starts at, and why it was chosen ("the landmark ...", ...).
    const std::string& start() const { return start_; }
    const std::string& startReason() const { return startReason_; }
    // The EPUB 3 navigation document, else the EPUB 2 toc.ncx; empty when it has neither.
    const std::string& contents() const { return contents_; }
    // The cover image the package names; empty when none.
    const std::string& coverImage() const { return coverImage_; }

    // Passes the bytes of `file` to `write` chunk by chunk, as the book keeps them.
    void read(const File& file, const std::function<void(std::string_view)>& write) const;

private:
    struct Archive;
    std::string readText(const std::string& path) const;  // a whole (small) file of the archive
    void readPackage();
    void readEncryption();
    void chooseStart();
    std::string fault(const std::string& inside, const std::string& what) const;

    std::string epub_;
    std::unique_ptr<Archive> archive_;
    int version_ = 3;
    std::string packagePath_;
    Metadata metadata_;
    std::vector<File> files_;
    std::vector<SpineItem> spine_;
    std::string start_, startReason_, contents_, coverImage_, navDocument_, guideText_;
    std::vector<std::pair<std::string, std::string>> obfuscated_;  // path, algorithm
    std::string uniqueIdentifier_;
};
