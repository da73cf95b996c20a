"""Two small publications, made here: an EPUB 3 (a cover page that is only its image, a navigation
document, three chapters) and an EPUB 2 (a title page, a guide reference to the text, a toc.ncx).
Each chapter's heading takes its colour from the stylesheet and shows an image, so a reader who
sees the colours sees the styles and the images."""
import io
import struct
import zipfile
import zlib

from PIL import Image

# What the pages show, for the reading test to look for.
TITLE3, AUTHOR3 = "The Harbour Tales", "Ada Quill"
TITLE2, AUTHOR2 = "The North Wind", "Vera Nord"
CHAPTERS = (("one", "One", (0x2E, 0x6F, 0xB0)), ("two", "Two", (0x28, 0xB4, 0x63)),
            ("three", "Three", (0xB0, 0x3A, 0x2E)))
MARK = (0xD0, 0x4A, 0x9B)    # the chapters' image
COVER = (0x1B, 0x2A, 0x49)   # the cover image
TITLE_PAGE = (0xE8, 0xC5, 0x47)  # the EPUB 2 title page's background
SQUARE = (0x4A, 0x9B, 0xD0)  # the EPUB 3 chapters' prefixed SVG, drawn only where they are read as XHTML

def contents_entry(heading):
    """A chapter's entry in the navigation document and toc.ncx, which its own title is not."""
    return f"Part {heading}"


STYLESHEET = "".join(
    f"body.{name} h1 {{ background: #{r:02X}{g:02X}{b:02X}; }}\n" for name, _, (r, g, b) in CHAPTERS) + (
    "body { margin: 0; background: #FFFFFF; }\n"
    "h1 { margin: 0; height: 120px; color: #FFFFFF; font-size: 20px; }\n"
    "img.mark { display: block; width: 80px; height: 80px; margin-top: 20px; }\n"
    "body.title { background: #E8C547; }\n")


def png(colour, size=(16, 16)):
    """A PNG of one colour, written by hand."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    width, height = size
    rows = b"".join(b"\x00" + bytes(colour) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def jpeg(colour, size=(600, 900)):
    out = io.BytesIO()
    Image.new("RGB", size, colour).save(out, "JPEG", quality=95)
    return out.getvalue()


CONTAINER = ('<?xml version="1.0"?>\n<container version="1.0" '
             'xmlns="urn:oasis:names:tc:opendocument:xmlns:container">\n<rootfiles>'
             '<rootfile full-path="{}" media-type="application/oebps-package+xml"/></rootfiles>\n</container>\n')


def chapter(name, heading, stylesheet, image, doctype="", square=False):
    # A square in the SVG namespace under a prefix: XHTML draws it, HTML's parser does not.
    svg = ('<div><svg:svg xmlns:svg="http://www.w3.org/2000/svg" width="80" height="80" style="display: block">'
           '<svg:rect width="80" height="80" fill="#{:02X}{:02X}{:02X}"/></svg:svg></div>'.format(*SQUARE)
           if square else "")
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n{doctype}'
            '<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops">\n'
            f'<head><title>{heading}</title><link rel="stylesheet" type="text/css" href="{stylesheet}"/></head>\n'
            f'<body class="{name}"><section epub:type="chapter"><h1>{heading}</h1>'
            f'<img class="mark" src="{image}" alt="a mark"/>{svg}<p>Chapter {heading}.</p></section></body>\n</html>\n')


def write(path, entries):
    with zipfile.ZipFile(path, "w") as epub:
        epub.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip", compress_type=zipfile.ZIP_STORED)
        for name, data in entries:
            epub.writestr(name, data, compress_type=zipfile.ZIP_DEFLATED)


def epub3(path):
    items = "".join(f'<item id="{n}" href="text/{n}.xhtml" media-type="application/xhtml+xml"/>\n'
                    for n, _, _ in CHAPTERS)
    spine = "".join(f'<itemref idref="{n}"/>' for n, _, _ in CHAPTERS)
    package = f"""<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="uid">
<metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
<dc:identifier id="uid">urn:uuid:6c1f6a2e-3b0d-4d57-9a43-2f7f0e8c5b19</dc:identifier>
<dc:title>{TITLE3}</dc:title><dc:creator id="a">{AUTHOR3}</dc:creator>
<meta refines="#a" property="role" scheme="marc:relators">aut</meta>
<dc:language>en</dc:language><meta property="dcterms:modified">2026-01-01T00:00:00Z</meta>
</metadata>
<manifest>
<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>
<item id="cover" href="text/cover.xhtml" media-type="application/xhtml+xml"/>
{items}<item id="css" href="styles/book.css" media-type="text/css"/>
<item id="mark" href="images/mark.png" media-type="image/png"/>
<item id="cover-image" href="images/cover.jpg" media-type="image/jpeg" properties="cover-image"/>
</manifest>
<spine><itemref idref="cover"/>{spine}</spine>
</package>
"""
    links = "".join(f'<li><a href="text/{n}.xhtml">{contents_entry(h)}</a></li>' for n, h, _ in CHAPTERS)
    nav = ('<?xml version="1.0" encoding="UTF-8"?>\n<html xmlns="http://www.w3.org/1999/xhtml" '
           'xmlns:epub="http://www.idpf.org/2007/ops"><head><title>Contents</title></head><body>'
           f'<nav epub:type="toc"><h1>Contents</h1><ol>{links}</ol></nav></body></html>\n')
    cover = ('<?xml version="1.0" encoding="UTF-8"?>\n<html xmlns="http://www.w3.org/1999/xhtml"><head>'
             '<title>Cover</title><style>body { margin: 0 }</style></head><body>\n'
             '<img src="../images/cover.jpg" alt="" style="width: 100%"/>\n</body></html>\n')
    write(path, [("META-INF/container.xml", CONTAINER.format("EPUB/package.opf")), ("EPUB/package.opf", package),
                 ("EPUB/nav.xhtml", nav), ("EPUB/text/cover.xhtml", cover),
                 *((f"EPUB/text/{n}.xhtml", chapter(n, h, "../styles/book.css", "../images/mark.png", square=True))
                   for n, h, _ in CHAPTERS),
                 ("EPUB/styles/book.css", STYLESHEET), ("EPUB/images/mark.png", png(MARK)),
                 ("EPUB/images/cover.jpg", jpeg(COVER))])


def epub2(path):
    doctype = ('<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.1//EN" '
               '"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd">\n')
    items = "".join(f'<item id="{n}" href="{n}.html" media-type="application/xhtml+xml"/>' for n, _, _ in CHAPTERS)
    spine = "".join(f'<itemref idref="{n}"/>' for n, _, _ in CHAPTERS)
    package = f"""<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="2.0" unique-identifier="id">
<metadata xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:opf="http://www.idpf.org/2007/opf">
<dc:title>{TITLE2}</dc:title><dc:creator opf:role="aut">{AUTHOR2}</dc:creator>
<dc:identifier id="id">isbn-0-0000-0000-0</dc:identifier><dc:language>en</dc:language>
<meta name="cover" content="pic"/>
</metadata>
<manifest><item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>
<item id="title" href="title.html" media-type="application/xhtml+xml"/>{items}
<item id="css" href="book.css" media-type="text/css"/><item id="mark" href="mark.png" media-type="image/png"/>
<item id="pic" href="cover.jpg" media-type="image/jpeg"/></manifest>
<spine toc="ncx"><itemref idref="title"/>{spine}</spine>
<guide><reference type="text" title="Beginning" href="one.html"/></guide>
</package>
"""
    points = "".join(f'<navPoint id="{n}" playOrder="{i + 1}"><navLabel><text>{contents_entry(h)}</text></navLabel>'
                     f'<content src="{n}.html"/></navPoint>' for i, (n, h, _) in enumerate(CHAPTERS))
    ncx = ('<?xml version="1.0" encoding="UTF-8"?>\n<ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" '
           f'version="2005-1"><head/><docTitle><text>{TITLE2}</text></docTitle><navMap>{points}</navMap></ncx>\n')
    title = (f'<?xml version="1.0" encoding="UTF-8"?>\n{doctype}<html xmlns="http://www.w3.org/1999/xhtml">'
             f'<head><title>{TITLE2}</title><link rel="stylesheet" href="book.css"/></head>'
             f'<body class="title"><p>{TITLE2}, by {AUTHOR2}</p></body></html>\n')
    write(path, [("META-INF/container.xml", CONTAINER.format("OEBPS/content.opf")), ("OEBPS/content.opf", package),
                 ("OEBPS/toc.ncx", ncx), ("OEBPS/title.html", title),
                 *((f"OEBPS/{n}.html", chapter(n, h, "book.css", "mark.png", doctype)) for n, h, _ in CHAPTERS),
                 ("OEBPS/book.css", STYLESHEET), ("OEBPS/mark.png", png(MARK)), ("OEBPS/cover.jpg", jpeg(COVER))])
