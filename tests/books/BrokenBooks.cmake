# Builds broken copies of the second sample book in one scratch build folder: each must stop
# the build with the file, the line where there is one, and the rule it breaks.
#   cmake -DSOURCE=<sources> -DSCRATCH=<folder> -DGOOD=<a good book's folder> -DFIXTURES=<folder>
#         [-DONLY=<regex of case names>] -P BrokenBooks.cmake
set_property(GLOBAL PROPERTY broken_books_failures 0)
set(cases "${SCRATCH}/cases")
set(build "${SCRATCH}/build")
file(REMOVE_RECURSE "${cases}")

# A fresh copy of the good book in cases/NAME, for one case to break.
function(copy_book name out)
  file(COPY "${GOOD}/" DESTINATION "${cases}/${name}")
  set(${out} "${cases}/${name}" PARENT_SCOPE)
endfunction()

# Replaces the first FROM in FILE of the book by TO.
function(edit book file from to)
  file(READ "${book}/${file}" text)
  string(FIND "${text}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} of the good book holds no \"${from}\"")
  endif()
  string(LENGTH "${from}" length)
  string(SUBSTRING "${text}" 0 ${at} before)
  math(EXPR rest "${at} + ${length}")
  string(SUBSTRING "${text}" ${rest} -1 after)
  file(WRITE "${book}/${file}" "${before}${to}${after}")
endfunction()

# The line (and, with COLUMN, the column) where TEXT first stands in FILE of the book, so that
# a row names the place of what it planted however the good book's files move. The column
# counts bytes, which are the characters where the line is ASCII before TEXT.
function(line_of book file text out)
  file(READ "${book}/${file}" content)
  string(FIND "${content}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} of the book holds no \"${text}\"")
  endif()
  string(SUBSTRING "${content}" 0 ${at} before)
  string(REGEX REPLACE "[^\n]" "" breaks "${before}")
  string(LENGTH "${breaks}" lines)
  math(EXPR line "${lines} + 1")
  set(${out} ${line} PARENT_SCOPE)
  if(ARGC GREATER 4)
    string(FIND "${before}" "\n" last_break REVERSE)
    math(EXPR column "${at} - ${last_break}")
    set(${ARGV4} ${column} PARENT_SCOPE)
  endif()
endfunction()

# Configures and builds BOOK, which must stop (OUTCOME stop) or build (pass), its output holding
# MESSAGE (with <BOOK> standing for its folder; runs of white space count as one). -DONLY=REGEX
# runs only the cases whose names match.
function(expect name book outcome message)
  if(ONLY AND NOT name MATCHES "${ONLY}")
    return()
  endif()
  # The two streams apart: with two jobs, another step's progress on standard output can land
  # in the middle of a message on standard error when both go to one pipe.
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -DBOOK_TESTS=OFF "-DBOOK_DIR=${book}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(result EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target book_content -j2
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  endif()
  string(REPLACE "<BOOK>" "${book}" message "${message}")
  string(REGEX REPLACE "[ \r\n]+" " " message "${message}")
  string(REGEX REPLACE "[ \r\n]+" " " flat "${errors}")
  string(FIND "${flat}" "${message}" at)
  if(at EQUAL -1)
    string(REGEX REPLACE "[ \r\n]+" " " flat "${output}")
    string(FIND "${flat}" "${message}" at)
  endif()
  if(result EQUAL 0)
    set(ended pass)
  else()
    set(ended stop)
  endif()
  if(outcome STREQUAL "stop")
    set(done "stopped as it should")
    set(missed "did not stop with")
  else()
    set(done "built as it should")
    set(missed "did not pass saying")
  endif()
  if(ended STREQUAL outcome AND NOT at EQUAL -1)
    message(STATUS "${name}: ${done}")
  else()
    message(SEND_ERROR "${name}: the build ${missed}\n  ${message}\n(result ${result}):\n${errors}\n${output}")
    get_property(failures GLOBAL PROPERTY broken_books_failures)
    math(EXPR failures "${failures} + 1")
    set_property(GLOBAL PROPERTY broken_books_failures ${failures})
  endif()
endfunction()

function(stops name book message)
  expect("${name}" "${book}" stop "${message}")
endfunction()

function(builds name book message)
  expect("${name}" "${book}" pass "${message}")
endfunction()

copy_book(missing_text book)
edit(${book} book.ini "Line2=Atlas\n" "")
stops(missing_text ${book} "<BOOK>/book.ini: [Cover] Line2 is missing: every book gives it")

copy_book(bad_value book)
edit(${book} book.ini "Host=www.harrow.example" "Host=www.harrow.example:99999")
line_of(${book} book.ini "Host=" line)
stops(bad_value ${book} "<BOOK>/book.ini:${line}: [Publisher] Host: host \"www.harrow.example:99999\" is refused: a DNS name")

copy_book(bad_executable_name book)
edit(${book} book.ini "ExecutableName=Lantern Atlas" "ExecutableName=../Lantern")
line_of(${book} book.ini "ExecutableName=" line)
stops(bad_executable_name ${book} "<BOOK>/book.ini:${line}: [Publisher] ExecutableName: executable name \"../Lantern\" is refused")

# The desktop identity: present, one line each, escaped only as a key file may be.
copy_book(missing_desktop_name book)
edit(${book} book.ini "Name=The Lantern Atlas\n" "")
stops(missing_desktop_name ${book} "<BOOK>/book.ini: [Desktop] Name is missing: every book names it")

set(text_rule "is refused: one line of text: no line break, tab or other control character")
copy_book(desktop_line_break book)
edit(${book} book.ini "Summary=Harrow Press's" "Summary=Harrow\\nExec=evil\\nPress's")
line_of(${book} book.ini "Summary=" line)
stops(desktop_line_break ${book} "<BOOK>/book.ini:${line}: [Desktop] Summary: text \"Harrow\\nExec=evil\\nPress's sea atlas, free to share\" ${text_rule}")

copy_book(desktop_tab book)
edit(${book} book.ini "Comment=Maps, tides" "Comment=Maps,\ttides")
line_of(${book} book.ini "Comment=Maps,\ttides" line)
stops(desktop_tab ${book} "<BOOK>/book.ini:${line}: [Desktop] Comment: text \"Maps,\ttides and harbours from Harrow Press\" ${text_rule}")

copy_book(desktop_empty book)
edit(${book} book.ini "GenericName=Sea atlas" "GenericName=\\s")
line_of(${book} book.ini "GenericName=" line)
stops(desktop_empty ${book} "<BOOK>/book.ini:${line}: [Desktop] GenericName: text \"\\s\" ${text_rule}")

copy_book(desktop_language book)
edit(${book} book.ini "Name[de]=" "Name[../de]=")
line_of(${book} book.ini "Name[../de]=" line)
stops(desktop_language ${book} "<BOOK>/book.ini:${line}: [Desktop] Name[../de]: language \"../de\" is refused: a language as ll")

copy_book(png_as_picture book)
file(COPY_FILE "${GOOD}/MAINICON.png" "${book}/picture.jpg")
stops(png_as_picture ${book} "<BOOK>/picture.jpg: Cannot decode the picture: Not a JPEG file: starts with 0x89 0x50")

copy_book(cmyk_picture book)
file(COPY_FILE "${FIXTURES}/cmyk.jpg" "${book}/picture.jpg")
stops(cmyk_picture ${book} "<BOOK>/picture.jpg: Cannot decode the picture: Unsupported color conversion request (the file has 4 colour components; an RGB JPEG has 3)")

copy_book(grey_picture book)
file(COPY_FILE "${FIXTURES}/grey.jpg" "${book}/picture.jpg")
stops(grey_picture ${book} "<BOOK>/picture.jpg: a JPEG of 1 colour component; the picture must be an RGB JPEG of 3")

copy_book(cut_off_picture book)
file(COPY_FILE "${FIXTURES}/truncated.jpg" "${book}/picture.jpg")
stops(cut_off_picture ${book} "<BOOK>/picture.jpg: does not decode whole: Premature end of JPEG file")

# A picture beyond a sane size is refused before it is decoded, with its size and the limit.
copy_book(picture_of_too_many_pixels book)
file(COPY_FILE "${FIXTURES}/huge.jpg" "${book}/picture.jpg")
stops(picture_of_too_many_pixels ${book} "<BOOK>/picture.jpg: 20000 × 20000 pixels (400.0 megapixels): a picture may have at most 50.0 megapixels")

copy_book(picture_of_too_many_bytes book)
string(REPEAT "0123456789" 1700000 padding)
file(APPEND "${book}/picture.jpg" "${padding}")
stops(picture_of_too_many_bytes ${book} "<BOOK>/picture.jpg: 17.0 MB: a picture may have at most 16.0 MB")

copy_book(text_too_wide book)
edit(${book} book.ini "Line1=The Lantern" "Line1=The Lantern of the Far North and All Its Harbours")
line_of(${book} book.ini "Line1=The Lantern of" line)
stops(text_too_wide ${book} "<BOOK>/book.ini:${line}: [Cover] Line1: \"The Lantern of the Far North and All Its Harbours\" does not fit element Label8 at 96 dpi:")

copy_book(text_too_tall book)
edit(${book} book.ini "Text=To advertise" "Text=1\\n2\\n3\\n4\\n5\\n6\\n7\\nTo advertise")
stops(text_too_tall ${book} "does not fit element Memo1 at 96 dpi:")

# A window text is measured in the fonts that draw it: one with characters no installed font
# covers would be measured in boxes, so it stops the build, naming the package that has them.
copy_book(text_without_a_font book)
edit(${book} book.ini "Line1=The Lantern" "Line1=The Lantern த𓀀")
line_of(${book} book.ini "Line1=The Lantern த𓀀" line)
string(CONCAT message "<BOOK>/book.ini:${line}: [Cover] Line1: \"The Lantern த𓀀\" has characters no installed font "
       "covers: U+0BA4 த, U+13000 𓀀; on Debian, fonts-noto-core covers U+0BA4 த (apt install fonts-noto-core); "
       "no Debian font package known to the build covers U+13000 𓀀")
stops(text_without_a_font ${book} "${message}")

# With the CJK font installed (the test packages have one) a Chinese line is measured in its glyphs, one em each.
copy_book(cjk_text_too_wide book)
edit(${book} book.ini "Line1=The Lantern" "Line1=北方海港潮汐灯塔地图集北方海港潮汐灯塔地图集北方海")
line_of(${book} book.ini "Line1=北方" line)
stops(cjk_text_too_wide ${book} "<BOOK>/book.ini:${line}: [Cover] Line1: \"北方海港潮汐灯塔地图集北方海港潮汐灯塔地图集北方海\" does not fit element Label8 at 96 dpi: 7 px too wide")

# Another book's advert that windows-1251 cannot carry is stored as written, and the report says so.
copy_book(advert_character book)
edit(${book} advert.html "corrected each season" "corrected each saison é")
line_of(${book} advert.html "é" line column)
builds(advert_character ${book} "advert.html: stored as UTF-8, as written: windows-1251 cannot carry it (line ${line}, column ${column}: character U+00E9 \"é\" has no windows-1251 code)")

copy_book(invalid_utf8 book)
file(COPY_FILE "${FIXTURES}/invalid-utf8.html" "${book}/chapter3.html")
stops(invalid_utf8 ${book} "<BOOK>/chapter3.html: line 2, column 13: invalid UTF-8")

copy_book(unknown_charset book)
edit(${book} chapter2.html "charset=utf-8" "charset=x-unheard-of")
stops(unknown_charset ${book} "<BOOK>/chapter2.html: the document declares the encoding \"x-unheard-of\", which is not known")

# Its UTF-8 dash, its first character beyond ASCII, is no Shift_JIS.
copy_book(not_the_declared_encoding book)
edit(${book} chapter2.html "charset=utf-8" "charset=shift_jis")
line_of(${book} chapter2.html "—" line)
stops(not_the_declared_encoding ${book} "<BOOK>/chapter2.html: line ${line}, byte")

copy_book(missing_advert book)
file(REMOVE "${book}/advert.html")
stops(missing_advert ${book} "<BOOK>/advert.html: missing")

# Names a real book's files have, which the build, its generator and the resource list all carry.
copy_book(awkward_names book)
file(MAKE_DIRECTORY "${book}/Common Content/css.d")
file(WRITE "${book}/Common Content/css.d/sect.apt-get.css" "p { margin: 0 }\n")
file(WRITE "${book}/Common Content/Q&A #1 (100%) $HOME 'x' <y>.txt" "notes\n")
file(WRITE "${book}/Common Content/Фото.svg" "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n")
file(WRITE "${book}/.git/HEAD" "ref: refs/heads/main\n")
builds(awkward_names ${book} "stylesheets 1")

# Links find files without regard to case, so no two names may differ only in it.
copy_book(names_differing_in_case book)
file(MAKE_DIRECTORY "${book}/Notes")
file(COPY_FILE "${GOOD}/chapter3.html" "${book}/Notes/Tides.html")
file(COPY_FILE "${GOOD}/chapter3.html" "${book}/Notes/tides.HTML")
stops(names_differing_in_case ${book} "<BOOK>/Notes/tides.HTML: another file's name differs from it only in case")

copy_book(taken_document_name book)
file(COPY_FILE "${GOOD}/chapter3.html" "${book}/p0")
stops(taken_document_name ${book} "<BOOK>/p0: the name P0 is the start document's or the advert page's")

# [Book] Start names a document of the folder.
copy_book(missing_start book)
file(APPEND "${book}/book.ini" "\n[Book]\nStart=Text/index.html\n")
line_of(${book} book.ini "Start=" line)
stops(missing_start ${book} "<BOOK>/Text/index.html: missing: it is the book's start document (<BOOK>/book.ini:${line}: [Book] Start)")

copy_book(climbing_start book)
file(APPEND "${book}/book.ini" "\n[Book]\nStart=../second/book.html\n")
line_of(${book} book.ini "Start=" line)
stops(climbing_start ${book} "<BOOK>/book.ini:${line}: [Book] Start: start document \"../second/book.html\" is refused")

# [Book] Contents names a navigation document of the folder, whose sections lead to documents.
copy_book(missing_contents book)
file(APPEND "${book}/book.ini" "\n[Book]\nContents=toc.ncx\n")
line_of(${book} book.ini "Contents=" line)
stops(missing_contents ${book} "<BOOK>/toc.ncx: missing: it is the book's navigation document (<BOOK>/book.ini:${line}: [Book] Contents)")

copy_book(contents_leading_to_no_document book)
file(APPEND "${book}/book.ini" "\n[Book]\nContents=nav.xhtml\n")
file(WRITE "${book}/nav.xhtml" "<html><head><meta charset=\"utf-8\"/><title>Contents</title></head><body>"
     "<nav epub:type=\"toc\"><ol><li><a href=\"picture.jpg\">The picture</a></li></ol></nav></body></html>\n")
stops(contents_leading_to_no_document ${book}
      "<BOOK>/nav.xhtml: the section \"The picture\" links to picture.jpg, which is no document of the book")

# The description as CMake and make-book read it: UTF-8 without a byte-order mark.
copy_book(byte_order_mark book)
file(READ "${book}/book.ini" text)
string(ASCII 239 187 191 mark)
file(WRITE "${book}/book.ini" "${mark}${text}")
stops(byte_order_mark ${book} "<BOOK>/book.ini:1: begins with a byte-order mark: a book's description is UTF-8 without one")

copy_book(utf16_description book)
file(COPY_FILE "${FIXTURES}/utf16.ini" "${book}/book.ini")
stops(utf16_description ${book} "<BOOK>/book.ini: UTF-16 (it holds NUL bytes), not UTF-8: a book's description is read as UTF-8")

# A section path is checked as the server reads it, with its escapes decoded.
copy_book(escaped_climb book)
edit(${book} book.ini "FirstPath=/atlas/news" "FirstPath=/%2e%2e/%2e%2e/etc")
line_of(${book} book.ini "FirstPath=" line)
stops(escaped_climb ${book} "<BOOK>/book.ini:${line}: [Sections] FirstPath must not climb with \"..\", written with %-escapes or not")

# A folder path the build cannot carry is refused before anything is read from it.
string(ASCII 10 newline)
foreach(awkward "semi;colon" "quote\"mark" "line${newline}break")
  string(REPLACE "${newline}" "\\n" shown "${awkward}")
  stops("book_dir_${shown}" "${cases}/${awkward}"
        "the book's folder \"${cases}/${shown}\" (BOOK_DIR) is refused: its path must not hold ';', '\"' or a line break")
endforeach()

# Every file is the book's own: no folder in a document's place, no link to nothing or out of the folder.
copy_book(folder_as_document book)
file(REMOVE "${book}/advert.html")
file(MAKE_DIRECTORY "${book}/advert.html")
stops(folder_as_document ${book} "<BOOK>/advert.html: a folder, not a file")

copy_book(dangling_link book)
file(CREATE_LINK "${book}/chapter9.html" "${book}/chapter4.html" SYMBOLIC)
stops(dangling_link ${book} "<BOOK>/chapter4.html: a link to <BOOK>/chapter9.html, which does not exist")

copy_book(link_out_of_the_book book)
file(CREATE_LINK "${GOOD}/chapter3.html" "${book}/chapter4.html" SYMBOLIC)
file(REAL_PATH "${GOOD}/chapter3.html" outside)
stops(link_out_of_the_book ${book} "<BOOK>/chapter4.html: a link to ${outside}, outside the book's folder")

copy_book(picture_link_out_of_the_book book)
file(REMOVE "${book}/picture.jpg")
file(CREATE_LINK "${GOOD}/picture.jpg" "${book}/picture.jpg" SYMBOLIC)
file(REAL_PATH "${GOOD}/picture.jpg" outside)
stops(picture_link_out_of_the_book ${book} "<BOOK>/picture.jpg: a link to ${outside}, outside the book's folder")

# Every relative reference of the book's HTML and CSS files leads to a file of the book.
set(not_in_book "which is not in the book")
copy_book(broken_link book)
edit(${book} chapter2.html "href=\"chapter3\"" "href=\"chapter9\"")
line_of(${book} chapter2.html "chapter9" line)
stops(broken_link ${book} "<BOOK>/chapter2.html:${line}: \"chapter9\" leads to chapter9, ${not_in_book}")

copy_book(broken_link_with_fragment_and_query book)
edit(${book} chapter3.html "href=\"chapter2\"" "href=\"chapter2.htm?from=3#top\"")
line_of(${book} chapter3.html "chapter2.htm?" line)
stops(broken_link_with_fragment_and_query ${book}
      "<BOOK>/chapter3.html:${line}: \"chapter2.htm?from=3#top\" leads to chapter2.htm, ${not_in_book}")

copy_book(broken_image_in_a_folder book)
file(WRITE "${book}/notes/harbours.html"
     "<!DOCTYPE html>\n<meta charset=\"utf-8\">\n<a href=\"../chapter2.html\">two</a>\n"
     "<img alt=\"\" src=\"../images/Caldmouth%20pier.png\">\n")
stops(broken_image_in_a_folder ${book}
      "<BOOK>/notes/harbours.html:4: \"../images/Caldmouth%20pier.png\" leads to images/Caldmouth pier.png, ${not_in_book}")

copy_book(broken_font_in_a_stylesheet book)
file(WRITE "${book}/style/atlas.css"
     "@import \"colours.css\";\n@font-face {\n  font-family: Atlas;\n  src: url(fonts/atlas.woff2) format(\"woff2\");\n}\n")
file(WRITE "${book}/style/colours.css" "body { color: #222 }\n")
stops(broken_font_in_a_stylesheet ${book} "<BOOK>/style/atlas.css:4: \"fonts/atlas.woff2\" leads to style/fonts/atlas.woff2, ${not_in_book}")

copy_book(broken_style_url book)
edit(${book} chapter3.html "body { margin: 0 }" "body { margin: 0 }\n.opening { background: url('waves.png') }")
line_of(${book} chapter3.html "waves.png" line)
stops(broken_style_url ${book} "<BOOK>/chapter3.html:${line}: \"waves.png\" leads to waves.png, ${not_in_book}")

# What the book stores is what counts: a hidden file of the folder is not the book's.
copy_book(link_to_a_hidden_file book)
file(COPY_FILE "${GOOD}/chapter3.html" "${book}/.draft.html")
edit(${book} chapter3.html "href=\"chapter2\"" "href=\".draft.html\"")
line_of(${book} chapter3.html ".draft.html" line)
stops(link_to_a_hidden_file ${book} "<BOOK>/chapter3.html:${line}: \".draft.html\" leads to .draft.html, ${not_in_book}")

copy_book(link_out_of_the_folder book)
edit(${book} chapter3.html "href=\"chapter2\"" "href=\"../second/chapter2.html\"")
line_of(${book} chapter3.html "../second/" line)
stops(link_out_of_the_folder ${book} "<BOOK>/chapter3.html:${line}: \"../second/chapter2.html\" leads out of the book's folder")

copy_book(broken_links_counted book)
edit(${book} chapter2.html "href=\"chapter3\"" "href=\"chapter9\"")
edit(${book} chapter3.html "href=\"chapter2\"" "href=\"chapter8\"")
string(CONCAT message "make-book: 2 references lead to no file of the book; mend them, or build anyway with "
       "BrokenLinks=warn under [Book] in book.ini")
stops(broken_links_counted ${book} "${message}")

# A publisher may build anyway: the broken reference is a warning.
copy_book(broken_link_warned book)
edit(${book} chapter2.html "href=\"chapter3\"" "href=\"chapter9\"")
file(APPEND "${book}/book.ini" "\n[Book]\nBrokenLinks=warn\n")
line_of(${book} chapter2.html "chapter9" line)
builds(broken_link_warned ${book} "make-book: warning: <BOOK>/chapter2.html:${line}: \"chapter9\" leads to chapter9, ${not_in_book}")

copy_book(broken_links_switch book)
file(APPEND "${book}/book.ini" "\n[Book]\nBrokenLinks=ignore\n")
line_of(${book} book.ini "BrokenLinks=" line)
stops(broken_links_switch ${book} "<BOOK>/book.ini:${line}: [Book] BrokenLinks \"ignore\" is refused: stop")
# The reading order names files of the book only.
copy_book(reading_order_missing_document book)
file(APPEND "${book}/book.ini" "\n[Book]\nReadingOrder=book.html;chapter9.html\n")
line_of(${book} book.ini "ReadingOrder=" line)
stops(reading_order_missing_document ${book} "<BOOK>/book.ini:${line}: [Book] ReadingOrder: \"chapter9.html\" is not a file of the book")

get_property(failures GLOBAL PROPERTY broken_books_failures)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} broken books were not stopped as they should be")
endif()
