"""Makes one of make_epubs' publications, turns it into a book's folder with make-book as a
publisher would, checks that the kit names what is left to fill, fills it, takes up the report's
offer of the cover image as the picture, and builds the book.
   build_book.py MAKE_BOOK SOURCES BUILD GENERATOR 3|2"""
import os
import re
import shutil
import subprocess
import sys

import make_epubs

make_book, sources, build, generator, kind = sys.argv[1:6]
scratch = build + ".work"
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
epub = os.path.join(scratch, "book.epub")
(make_epubs.epub3 if kind == "3" else make_epubs.epub2)(epub)
folder = os.path.join(scratch, "book")

made = subprocess.run([make_book, "new", "--from-epub", epub, folder], capture_output=True, text=True)
print(made.stdout, made.stderr)
if made.returncode != 0:
    sys.exit("make-book new --from-epub failed")
for said in ("advert.html, picture.jpg and MAINICON.png are the default book's",
             "left for you to fill in book.ini: [Publisher] Host"):
    if said not in made.stdout:
        sys.exit(f"the report does not say: {said}")

# Before the publisher's values are there, the build names the first that is missing.
ini = os.path.join(folder, "book.ini")
configure = [shutil.which("cmake") or "cmake", "-S", sources, "-B", build, "-G", generator, f"-DBOOK_DIR={folder}",
             "-DBOOK_TESTS=OFF"]
first = subprocess.run(configure, capture_output=True, text=True)
shutil.rmtree(build, ignore_errors=True)
if first.returncode == 0 or not re.search(r"book\.ini:\d+: \[Publisher\] Host", " ".join(first.stderr.split())):
    sys.exit(f"the build did not name the missing host:\n{first.stderr}")

values = {
    "Publisher": {"Host": "www.quill.example", "Contact": "ads@quill.example",
                  "ExecutableName": "Harbour Tales" if kind == "3" else "North Wind",
                  "ApplicationId": "example.quill.HarbourTales" if kind == "3" else "example.quill.NorthWind"},
    "Window": {"Imprint": "Quill & Marlow. Free to share."},
    "Cover": {"EnterHint": "Open"},
    "LeftPanel": {"Line1": "Quill", "Line2": "and Marlow", "Line3": "books", "Line4": "Q&M", "PictureHint": "More"},
    "Sections": {"Caption": "Online", "FirstLabel": "- News", "FirstPath": "/news", "SecondLabel": "- Shop",
                 "SecondPath": "/shop", "Hint": "Go"},
    "Contact": {"Text": "To advertise\\nwrite to:", "Hint": "Write"},
    "Desktop": {"GenericName": "Electronic book", "Keywords": "book;tales;", "Summary": "A small book made from an EPUB",
                "Description": "Three short chapters, made into a book from an EPUB by the test suite."},
}
group, lines = None, []
with open(ini, encoding="utf-8") as f:
    for line in f.read().splitlines():
        if line.startswith("["):
            group = line.strip("[]")
        key = line.split("=", 1)[0]
        if line.endswith("=") and key in values.get(group, {}):
            line += values[group][key]
        lines.append(line)
with open(ini, "w", encoding="utf-8") as f:
    f.write("\n".join(lines) + "\n")

# The report offers the cover image as the picture, with the command to take it.
offer = re.search(r'copy it over picture\.jpg \(cp "([^"]+)" "([^"]+)"\)', made.stdout)
if not offer:
    sys.exit("the report offers no cover image")
shutil.copyfile(offer.group(1), offer.group(2))

with open(build + ".log", "w") as log:
    subprocess.run(configure, check=True, stdout=log, stderr=subprocess.STDOUT)
subprocess.run([shutil.which("cmake") or "cmake", "--build", build, "--target", "book", "-j4"], check=True)
