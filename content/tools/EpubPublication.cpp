#include "EpubPublication.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>

#include <glib.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include "platform/AsciiText.h"

namespace {

// Font obfuscation: a publisher's means of tying a font to its publication, which every reading
// system takes off as it reads the font. It is not DRM: the key is the publication's own identifier.
constexpr std::string_view IdpfObfuscation = "http://www.idpf.org/2008/embedding";
// Both strings are compared whole with an Algorithm attribute. readEncryption() refuses other
// algorithms, and read() counts on that by treating whatever is not the first as the second.
constexpr std::string_view AdobeObfuscation = "http://ns.adobe.com/pdf/enc#RC";

using XmlDocument = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

std::string attribute(const xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    std::string text = reinterpret_cast<const char*>(value);
    xmlFree(value);
    return text;
}

// An attribute in a namespace (epub:type), found by its local name whatever the prefix.
std::string namespacedAttribute(const xmlNode* node, const char* name)
{
    // Attributes without a namespace are passed over: opf:role="aut" is found as "role", a plain
    // role="aut" is not.
    for (const xmlAttr* a = node->properties; a; a = a->next)
        if (a->ns && std::strcmp(reinterpret_cast<const char*>(a->name), name) == 0) {
            xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
            std::string text = value ? reinterpret_cast<const char*>(value) : "";
            xmlFree(value);
            return text;
        }
    return {};
}

// libxml2 keeps the prefix apart from the name, so "title" matches dc:title and "image" matches
// svg:image. Case counts.
bool named(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Every element of that local name under `node`, in document order.
void elements(xmlNode* node, const char* name, std::vector<xmlNode*>& out)
{
    // The search goes on inside a match, so nested ones are listed too; `node` itself is not
    // tested, and null gives nothing.
    for (xmlNode* child = node ? node->children : nullptr; child; child = child->next) {
        if (named(child, name)) out.push_back(child);
        elements(child, name, out);
    }
}

// The pointers belong to the document, so its XmlDocument must outlive the list.
std::vector<xmlNode*> elements(xmlNode* node, const char* name)
{
    std::vector<xmlNode*> out;
    elements(node, name, out);
    return out;
}

// Its text with every run of white space one space, and none at the ends: one line.
std::string oneLine(const xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    std::string text, out;
    if (content) text = reinterpret_cast<const char*>(content);
    xmlFree(content);
    // A run of white space only raises a flag, and the space is written when the next visible
    // character comes. Leading runs raise none and a trailing one is never written: "  Moby\n
    // Dick " gives "Moby Dick".
    bool space = false;
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7F) {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += static_cast<char>(c);
    }
    return out;
}

bool hasToken(std::string_view list, std::string_view token)
{
    // Whole tokens are compared, so "cover-image nav" holds "nav" but "navigation" does not.
    std::size_t start = 0;
    while (start < list.size()) {
        const auto end = std::min(list.find_first_of(" \t\r\n", start), list.size());
        if (list.substr(start, end - start) == token) return true;
        start = end + 1;
    }
    return false;
}

// Why a path inside the archive would leave the publication, or nothing.
std::string leavingFault(std::string_view path)
{
    if (path.empty()) return "an empty path";
    if (path.front() == '/') return "an absolute path";
    if (path.find('\\') != std::string_view::npos) return "a path with '\\', which some systems read as a folder's end";
    if (path.find('\0') != std::string_view::npos) return "a path with a NUL byte";
    if (path.size() > 1 && path[1] == ':') return "a path with a drive letter";
    std::size_t start = 0;
    // `<=` lets the part after a final '/' be looked at too. That part may be empty, as in "a/";
    // an empty one elsewhere, as in "a//b", is a fault.
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const auto segment = path.substr(start, end - start);
        if (segment == "..") return "a path that climbs out with \"..\"";
        if (segment == "." || (segment.empty() && end != path.size())) return "a path with an empty or \".\" part";
        start = end + 1;
    }
    return {};
}

// The slash stays on, so the result can be put straight before a relative path:
// "OEBPS/content.opf" gives "OEBPS/", and a file at the top gives an empty string.
std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// One of three outcomes: a path, a fault, or remote with both strings empty. A caller that tests
// only `fault` would take a remote address for an empty path.
struct Resolved {
    std::string path;   // inside the archive; empty when `fault` says why not
    std::string fault;  // why it leaves the publication
    bool remote = false;
};

// A package's or document's href, resolved as a browser does against the folder of the file
// that holds it: the fragment and query dropped, %-escapes decoded, "." and ".." taken.
Resolved resolve(const std::string& folder, std::string href)
{
    // Cut before decoding, so that an escaped %23 or %3F stays part of the file's name.
    href = href.substr(0, href.find_first_of("#?"));
    const auto colon = href.find(':');
    // A colon before the first '/' marks a scheme; in "a/b:c" it belongs to the path. With no '/'
    // at all find() gives npos, which is larger than the colon's position.
    if (colon != std::string::npos && href.find('/') > colon) return {{}, {}, true};  // http:, data:, ...
    if (href.empty()) return {{}, "an empty address"};
    if (href.front() == '/') return {{}, "an absolute path"};
    char* decoded = g_uri_unescape_string(href.c_str(), nullptr);
    if (!decoded) return {{}, "a %-escape that is not one"};
    // Decoding comes before the split, so "%2e%2e" counts as ".." and "%2F" as a separator. From
    // "OEBPS/text/", "../img/a%20b.png" becomes "OEBPS/text/../img/a b.png" and, once the parts
    // are taken, "OEBPS/img/a b.png".
    const std::string joined = folder + decoded;
    g_free(decoded);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        const auto end = std::min(joined.find('/', start), joined.size());
        const std::string segment = joined.substr(start, end - start);
        if (segment == "..") {
            if (parts.empty()) return {{}, "a path that climbs out with \"..\""};
            parts.pop_back();
        } else if (!segment.empty() && segment != ".") {
            parts.push_back(segment);
        }
        start = end + 1;
    }
    std::string path;
    for (const auto& part : parts) path += (path.empty() ? "" : "/") + part;
    // Checked again because decoding can bring in a backslash or a drive letter, and ".." can
    // leave nothing at all.
    if (const auto fault = leavingFault(path); !fault.empty()) return {{}, fault};
    return {path, {}};
}

// The body's text and images: a document that is only a cover image has no text in its body.
void survey(const xmlNode* node, bool& text, bool& image)
{
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            for (const xmlChar* c = child->content; c && *c; ++c)
                if (*c > 0x20) text = true;
        } else if (child->type == XML_ELEMENT_NODE) {
            if (named(child, "img") || named(child, "image") || named(child, "svg")) image = true;
            if (named(child, "title") || named(child, "style") || named(child, "script") || named(child, "head"))
                continue;
            if (!named(child, "svg")) survey(child, text, image);  // an SVG's own texts are the picture's
        }
    }
}

}  // namespace

// Owns the open zip handle. `entries` also holds mimetype and META-INF, which files_ leaves out,
// so the class can read them without offering them as files of the book. zip_discard closes the
// archive without writing to it.
struct EpubPublication::Archive {
    zip_t* zip = nullptr;
    std::map<std::string, zip_uint64_t> entries;  // file path -> index
    ~Archive()
    {
        if (zip) zip_discard(zip);
    }
};

// The archive is held by a member that is complete before the body runs, so a throw from anywhere
// below still closes it, although the destructor of a half-built object is not called.
EpubPublication::EpubPublication(const std::string& epubPath) : epub_(epubPath), archive_(std::make_unique<Archive>())
{
    int code = 0;
    archive_->zip = zip_open(epubPath.c_str(), ZIP_RDONLY, &code);
    if (!archive_->zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_READ)
            throw Error(epub_ + ": cannot be read (" + message + ")");
        throw Error(epub_ + ": not a zip archive, which an EPUB is (" + message + ")");
    }
    const zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_->zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            throw Error(fault("", "entry " + std::to_string(i) + " of the zip archive cannot be read"));
        std::string name = stat.name;
        const bool folder = !name.empty() && name.back() == '/';
        if (folder) name.pop_back();
        if (const auto why = leavingFault(name); !why.empty())
            throw Error(fault(stat.name, why + ", which leaves the publication: the archive is refused"));
        if (folder) continue;
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            throw Error(fault(name,
                              "encrypted in the zip archive: a publication with DRM or a password cannot "
                              "be made into a book; ask the publisher for one without"));
        // A second entry of the same name would leave open which of the two a path means, so it
        // ends the reading.
        if (!archive_->entries.emplace(name, static_cast<zip_uint64_t>(i)).second)
            throw Error(fault(name, "twice in the zip archive"));
        if (name != "mimetype" && !name.starts_with("META-INF/")) files_.push_back({name});
    }
    // A missing mimetype is accepted; one that is there must match once its trailing white space
    // is off.
    if (archive_->entries.count("mimetype")) {
        std::string type = readText("mimetype");
        while (!type.empty() && static_cast<unsigned char>(type.back()) <= 0x20) type.pop_back();
        if (type != "application/epub+zip")
            throw Error(fault("mimetype", "says \"" + type + "\": an EPUB's is application/epub+zip"));
    }
    // The order matters: readEncryption() needs the identifier from readPackage(), and
    // chooseStart() needs the spine, the navigation document and the guide's reference.
    readPackage();
    readEncryption();
    chooseStart();
}

// Defined here, where Archive is complete, as the unique_ptr to it requires.
EpubPublication::~EpubPublication() = default;

std::string EpubPublication::fault(const std::string& inside, const std::string& what) const
{
    return epub_ + ": " + (inside.empty() ? "" : inside + ": ") + what;
}

std::string EpubPublication::readText(const std::string& path) const
{
    std::string text;
    const auto found = archive_->entries.find(path);
    if (found == archive_->entries.end()) throw Error(fault(path, "missing"));
    read(File{path}, [&](std::string_view chunk) { text += chunk; });
    return text;
}

// Hands the file over in chunks of at most 64 KiB; each view points into a local buffer and holds
// only during the call.
void EpubPublication::read(const File& file, const std::function<void(std::string_view)>& write) const
{
    const auto found = archive_->entries.find(file.path);
    if (found == archive_->entries.end()) throw Error(fault(file.path, "missing"));
    zip_file_t* entry = zip_fopen_index(archive_->zip, found->second, 0);
    if (!entry) throw Error(fault(file.path, std::string("cannot be read: ") + zip_strerror(archive_->zip)));
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> closer(entry, zip_fclose);

    // The key and the length of the font's head it covers, for a font whose obfuscation is taken off.
    std::string key;
    // Zero keeps the decoding loop from running, and so from dividing by the size of an empty key.
    std::size_t covered = 0;
    if (file.deobfuscated) {
        // A marked File must come from files_: readEncryption() sets the mark and adds the pair
        // together, which is what lets the search result be used directly.
        const auto algorithm = std::find_if(obfuscated_.begin(), obfuscated_.end(), [&](const auto& o) {
                                   return o.first == file.path;
                               })->second;
        if (algorithm == IdpfObfuscation) {
            // The key is the SHA-1 of the identifier without its white space, 20 bytes long; 1040
            // bytes are 52 turns of it.
            std::string identifier;
            for (char c : uniqueIdentifier_)
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n') identifier += c;
            std::array<guint8, 20> digest{};
            gsize length = digest.size();
            GChecksum* sha1 = g_checksum_new(G_CHECKSUM_SHA1);
            g_checksum_update(sha1, reinterpret_cast<const guchar*>(identifier.data()), identifier.size());
            g_checksum_get_digest(sha1, digest.data(), &length);
            g_checksum_free(sha1);
            key.assign(reinterpret_cast<const char*>(digest.data()), length);
            covered = 1040;
        } else {
            // The hexadecimal digits after the last ':' are paired into bytes, "1f" giving 1 * 16
            // + 15 = 31, and hyphens drop out. readEncryption() has made sure of 32 digits, so the
            // key has 16 bytes. Without a ':' rfind gives npos, and adding 1 makes it 0: the whole
            // identifier is used.
            std::string hex;
            for (char c : uniqueIdentifier_.substr(uniqueIdentifier_.rfind(':') + 1))
                if (AsciiText::hexValue(c) >= 0) hex += c;
            for (std::size_t i = 0; i + 1 < hex.size() && key.size() < 16; i += 2)
                key += static_cast<char>(AsciiText::hexValue(hex[i]) * 16 + AsciiText::hexValue(hex[i + 1]));
            covered = 1024;
        }
    }

    char buffer[65536];
    // Offset of the buffer in the file, which carries the key's position across chunks: with a
    // 20-byte key, the byte at offset 21 is XORed with key[1].
    std::size_t at = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(entry, buffer, sizeof buffer);
        if (got < 0) throw Error(fault(file.path, std::string("cannot be read: ") + zip_file_strerror(entry)));
        if (got == 0) break;
        for (std::size_t i = 0; i < static_cast<std::size_t>(got) && at + i < covered; ++i)
            buffer[i] = static_cast<char>(buffer[i] ^ key[(at + i) % key.size()]);
        at += static_cast<std::size_t>(got);
        write(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
}

namespace {
// Parses `text` (the file `path` of the archive); a package's XML must be well formed.
XmlDocument parseXml(const std::string& text, const std::string& path, bool recover, std::string& fault)
{
    // libxml2 keeps its last error between parses; clearing it stops an old message from being
    // reported for this text.
    xmlResetLastError();
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    if (recover) options |= XML_PARSE_RECOVER;
    XmlDocument document(xmlReadMemory(text.data(), static_cast<int>(text.size()), path.c_str(), nullptr, options),
                         xmlFreeDoc);
    // A recovering parse can return a document without a root element, which callers could not
    // use, so it counts as failed.
    if (!document || !xmlDocGetRootElement(document.get())) {
        const xmlError* error = xmlGetLastError();
        std::string message = error && error->message ? error->message : "no root element";
        while (!message.empty() && message.back() == '\n') message.pop_back();
        fault = path + (error && error->line ? ":" + std::to_string(error->line) : "") + ": not well-formed XML (" +
                message + ")";
        return XmlDocument(nullptr, xmlFreeDoc);
    }
    return document;
}
}  // namespace

void EpubPublication::readPackage()
{
    const std::string containerPath = "META-INF/container.xml";
    if (!archive_->entries.count(containerPath))
        throw Error(fault(containerPath, "missing: an EPUB names its package document there, so this is none"));
    std::string why;
    const auto container = parseXml(readText(containerPath), containerPath, false, why);
    if (!container) throw Error(epub_ + ": " + why);
    std::string package;
    // The first rootfile that names the package type, or no type at all, is taken.
    for (xmlNode* rootfile : elements(xmlDocGetRootElement(container.get()), "rootfile")) {
        const auto type = attribute(rootfile, "media-type");
        if (type.empty() || type == "application/oebps-package+xml") {
            package = attribute(rootfile, "full-path");
            break;
        }
    }
    if (package.empty())
        throw Error(
            fault(containerPath, "names no package document (no rootfile of type application/oebps-package+xml)"));
    const auto resolved = resolve("", package);
    if (!resolved.fault.empty() || resolved.remote)
        throw Error(fault(containerPath, "the package document \"" + package + "\" is " +
                                             (resolved.remote ? "not in the archive" : resolved.fault) +
                                             ", which leaves the publication"));
    packagePath_ = resolved.path;
    if (!archive_->entries.count(packagePath_))
        throw Error(fault(packagePath_, "missing: the package document that " + containerPath + " names"));

    const auto opf = parseXml(readText(packagePath_), packagePath_, false, why);
    if (!opf) throw Error(epub_ + ": " + why);
    xmlNode* root = xmlDocGetRootElement(opf.get());
    if (!named(root, "package")) throw Error(fault(packagePath_, "is no package document (its root is no <package>)"));
    // Whatever does not start with 2, a missing version included, is treated as EPUB 3.
    version_ = attribute(root, "version").starts_with("2") ? 2 : 3;
    const std::string base = folderOf(packagePath_);
    const auto where = [&](const xmlNode* node) { return packagePath_ + ":" + std::to_string(xmlGetLineNo(node)); };

    // The metadata: the main title, the authors, the language and the rest a book.ini can say.
    xmlNode* metadata = nullptr;
    for (xmlNode* child = root->children; child; child = child->next)
        if (named(child, "metadata")) metadata = child;
    // An EPUB 3 meta that refines "#t1" with property title-type and text main is kept as
    // refines["t1"]["title-type"] = "main". Looking up an id without refinements gives an empty
    // string.
    std::map<std::string, std::map<std::string, std::string>> refines;  // id -> property -> value
    const std::string uniqueId = attribute(root, "unique-identifier");
    std::string coverId;
    if (metadata) {
        for (xmlNode* meta : elements(metadata, "meta")) {
            const auto target = attribute(meta, "refines");
            if (!target.empty() && target.front() == '#')
                refines[target.substr(1)][attribute(meta, "property")] = oneLine(meta);
            if (attribute(meta, "name") == "cover") coverId = attribute(meta, "content");
        }
        const auto titles = elements(metadata, "title");
        for (xmlNode* title : titles)
            if (refines[attribute(title, "id")]["title-type"] == "main") metadata_.title = oneLine(title);
        if (metadata_.title.empty() && !titles.empty()) metadata_.title = oneLine(titles.front());
        std::vector<std::string> authors, others;
        for (xmlNode* creator : elements(metadata, "creator")) {
            // EPUB 2 puts the role in an attribute, EPUB 3 in a refining meta. A creator with no
            // role counts as an author; the others are used only when there is no author.
            std::string role = namespacedAttribute(creator, "role");
            if (role.empty()) role = refines[attribute(creator, "id")]["role"];
            (role.empty() || role == "aut" ? authors : others).push_back(oneLine(creator));
        }
        metadata_.creators = authors.empty() ? others : authors;
        std::erase(metadata_.creators, "");
        const auto first = [&](const char* name) {
            const auto found = elements(metadata, name);
            return found.empty() ? std::string() : oneLine(found.front());
        };
        metadata_.language = first("language");
        metadata_.publisher = first("publisher");
        metadata_.rights = first("rights");
        metadata_.description = first("description");
        for (xmlNode* subject : elements(metadata, "subject"))
            if (auto text = oneLine(subject); !text.empty()) metadata_.subjects.push_back(text);
        // The first identifier with text is held until the one the package calls unique turns up,
        // which replaces it and ends the search.
        for (xmlNode* identifier : elements(metadata, "identifier"))
            if (attribute(identifier, "id") == uniqueId || uniqueIdentifier_.empty()) {
                xmlChar* content = xmlNodeGetContent(identifier);
                uniqueIdentifier_ = content ? reinterpret_cast<const char*>(content) : "";
                xmlFree(content);
                if (attribute(identifier, "id") == uniqueId) break;
            }
    }

    // The manifest, each item's href resolved in the archive.
    struct Item {
        std::string path, type, properties;
        bool remote = false;
    };
    // Sorted by id, so the search for an NCX below goes by id and not by the document's order.
    std::map<std::string, Item> manifest;
    for (xmlNode* item : elements(root, "item")) {
        const auto id = attribute(item, "id");
        const auto href = attribute(item, "href");
        const auto found = resolve(base, href);
        if (!found.fault.empty())
            throw Error(epub_ + ": " + where(item) + ": the manifest's item \"" + id + "\" (" + href + ") is " +
                        found.fault + ", which leaves the publication");
        // A remote item is kept with an empty path, so the spine check can tell it from an unknown
        // id.
        manifest[id] = {found.path, attribute(item, "media-type"), attribute(item, "properties"), found.remote};
        if (hasToken(manifest[id].properties, "nav") && !found.remote) navDocument_ = found.path;
        if (hasToken(manifest[id].properties, "cover-image") && !found.remote) coverImage_ = found.path;
    }
    // EPUB 2's cover, named by a meta, is used when no item has given one through the cover-image
    // property.
    if (coverImage_.empty() && manifest.count(coverId) && manifest[coverId].type.starts_with("image/"))
        coverImage_ = manifest[coverId].path;

    // The spine: every item in the manifest and in the archive.
    std::vector<xmlNode*> spines = elements(root, "spine");
    if (spines.empty()) throw Error(fault(packagePath_, "has no spine, so no document to read"));
    for (xmlNode* itemref : elements(spines.front(), "itemref")) {
        const auto id = attribute(itemref, "idref");
        const auto item = manifest.find(id);
        if (item == manifest.end())
            throw Error(epub_ + ": " + where(itemref) + ": the spine's item \"" + id + "\" is not in the manifest");
        if (item->second.remote || !archive_->entries.count(item->second.path))
            throw Error(epub_ + ": " + where(itemref) + ": the spine's item \"" + id + "\" (" + item->second.path +
                        ") is not in the archive");
        // Only an explicit "no" makes an item non-linear.
        spine_.push_back({item->second.path, attribute(itemref, "linear") != "no"});
    }
    // chooseStart() takes spine_.front() and relies on this.
    if (spine_.empty()) throw Error(fault(packagePath_, "its spine names no document"));

    // The contents: the navigation document, else the spine's (or any) NCX.
    contents_ = navDocument_;
    if (contents_.empty()) {
        const auto toc = manifest.find(attribute(spines.front(), "toc"));
        if (toc != manifest.end() && !toc->second.remote) contents_ = toc->second.path;
        for (const auto& [id, item] : manifest)
            if (contents_.empty() && item.type == "application/x-dtbncx+xml" && !item.remote) contents_ = item.path;
    }
    if (!contents_.empty() && !archive_->entries.count(contents_)) contents_.clear();

    // EPUB 2's guide: the reference to the text's start.
    for (xmlNode* reference : elements(root, "reference")) {
        std::string type = attribute(reference, "type");
        std::transform(type.begin(), type.end(), type.begin(), AsciiText::lower);
        if (guideText_.empty() && (type == "text" || type == "start" || type == "bodymatter")) {
            // An href that does not resolve is passed over here without an error, since the guide
            // is only a hint for the start.
            const auto found = resolve(base, attribute(reference, "href"));
            if (!found.path.empty()) guideText_ = found.path;
        }
    }
}

void EpubPublication::readEncryption()
{
    const std::string path = "META-INF/encryption.xml";
    if (!archive_->entries.count(path)) return;
    std::string why;
    const auto document = parseXml(readText(path), path, false, why);
    if (!document) throw Error(epub_ + ": " + why);
    for (xmlNode* data : elements(xmlDocGetRootElement(document.get()), "EncryptedData")) {
        std::string algorithm;
        for (xmlNode* method : elements(data, "EncryptionMethod")) algorithm = attribute(method, "Algorithm");
        for (xmlNode* reference : elements(data, "CipherReference")) {
            const auto uri = attribute(reference, "URI");
            // These addresses are relative to the top of the archive, so no folder goes before
            // them.
            const auto found = resolve("", uri);
            const std::string target = found.path.empty() ? uri : found.path;
            // Tested before the address's own fault, so that a publication with DRM is refused for
            // that reason first.
            if (algorithm != IdpfObfuscation && algorithm != AdobeObfuscation)
                throw Error(fault(path, target + " is encrypted (" + algorithm +
                                            "): a publication with DRM cannot be made into a book; ask the "
                                            "publisher for one without"));
            if (!found.fault.empty())
                throw Error(fault(path, "\"" + uri + "\" is " + found.fault + ", which leaves the publication"));
            if (algorithm == AdobeObfuscation) {
                std::string hex;
                for (char c : uniqueIdentifier_.substr(uniqueIdentifier_.rfind(':') + 1))
                    if (AsciiText::hexValue(c) >= 0) hex += c;
                // A UUID is 32 hexadecimal digits once its hyphens are off; read() needs all of
                // them for its 16-byte key.
                if (hex.size() != 32)
                    throw Error(fault(path, target +
                                                ": Adobe's font obfuscation is keyed by a UUID, and the "
                                                "package's identifier \"" +
                                                uniqueIdentifier_ + "\" is none"));
            }
            for (auto& file : files_)
                if (file.path == target) {
                    file.deobfuscated = true;
                    obfuscated_.emplace_back(target, algorithm);
                }
        }
    }
}

void EpubPublication::chooseStart()
{
    // Spine paths are never empty, so an address that failed to resolve, or a guide without a
    // reference, does not match.
    const auto inSpine = [&](const std::string& path) {
        return std::any_of(spine_.begin(), spine_.end(), [&](const SpineItem& item) { return item.path == path; });
    };
    // The navigation document's landmarks come first, then the guide.
    if (!navDocument_.empty()) {
        std::string why;
        // Parsed with recovery, and the fault is left unused: a page that cannot be parsed only
        // means no landmark is found.
        const auto nav = parseXml(readText(navDocument_), navDocument_, true, why);
        for (xmlNode* list : nav ? elements(xmlDocGetRootElement(nav.get()), "nav") : std::vector<xmlNode*>())
            if (hasToken(namespacedAttribute(list, "type"), "landmarks"))
                for (xmlNode* link : elements(list, "a")) {
                    const auto type = namespacedAttribute(link, "type");
                    if (!hasToken(type, "bodymatter") && !hasToken(type, "start") && !hasToken(type, "text")) continue;
                    const auto found = resolve(folderOf(navDocument_), attribute(link, "href"));
                    // The first link that points into the spine wins; later ones are still looked
                    // at but change nothing.
                    if (start_.empty() && inSpine(found.path)) {
                        start_ = found.path;
                        startReason_ = "the navigation document's landmark \"" + type + "\"";
                    }
                }
    }
    if (start_.empty() && inSpine(guideText_)) {
        start_ = guideText_;
        startReason_ = "the package's guide reference to the text";
    }
    if (!start_.empty()) return;
    // Else the first document of the spine that is more than a cover image.
    for (const auto& item : spine_) {
        if (!item.linear) continue;
        std::string why;
        const auto document = parseXml(readText(item.path), item.path, true, why);
        bool text = false, image = false;
        if (document) {
            xmlNode* root = xmlDocGetRootElement(document.get());
            // Without a body the whole root is surveyed; a head or title inside it is skipped
            // there.
            const auto bodies = elements(root, "body");
            survey(bodies.empty() ? root : bodies.front(), text, image);
        }
        // Only a document with an image and no text is passed over. One that is empty, or cannot
        // be parsed even with recovery, is taken.
        if (!document || text || !image) {
            start_ = item.path;
            startReason_ = item.path == spine_.front().path
                               ? "the spine's first document"
                               : "the spine's first document that is not only a cover image";
            return;
        }
    }
    // Reached when no linear document was taken; the first is then used even if it is non-linear.
    start_ = spine_.front().path;
    startReason_ = "the spine's first document (every document of it is only an image)";
}
