# The book being built and the publisher's values, settled and checked at configure time.
#
# BOOK_DIR is the book's folder (content/ by default). Its book.ini gives the host, the
# contact address, the executable name and the application id; a CMake setting of the same
# value overrides the book's. Every value is checked here, before anything is generated from
# it, and a bad one stops the configuration with the value and the rule it breaks.

# Checked as given, before CMake reads it as a path: CMake's lists split at ';', and the build's
# commands cannot carry a '"' or a line break.
string(ASCII 10 _book_newline)
string(ASCII 13 _book_return)
if("$CACHE{BOOK_DIR}" MATCHES "[;\"${_book_newline}${_book_return}]")
  string(REPLACE "${_book_newline}" "\\n" _book_shown "$CACHE{BOOK_DIR}")
  message(FATAL_ERROR "the book's folder \"${_book_shown}\" (BOOK_DIR) is refused: its path must not hold ';', "
                      "'\"' or a line break, which the build cannot carry; rename or move the folder")
endif()
set(BOOK_DIR "${CMAKE_SOURCE_DIR}/content" CACHE PATH "The book's folder: book.ini, book.html, advert.html, picture, icon")
set(PUBLISHER_SITE_HOST "" CACHE STRING
    "Host of the publisher's web site (online sections, order link, subscription form); empty: the book's")
set(ADVERTISING_CONTACT_ADDRESS "" CACHE STRING
    "E-mail address for advertising enquiries (right panel and mail command); empty: the book's")
set(BOOK_EXECUTABLE_NAME "" CACHE STRING
    "File name of the book's executable; the application title is derived from it; empty: the book's")
set(BOOK_APPLICATION_ID "" CACHE STRING "Reverse-DNS application id; empty: the book's")

get_filename_component(BOOK_DIR "${BOOK_DIR}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")

# Stops unless PATH is a file of the book's own: a link may point to another file in the book's
# folder, never out of it or to nothing, and a folder is no file.
function(book_check_own_file path)
  if(IS_SYMLINK "${path}")
    file(READ_SYMLINK "${path}" target)
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "${path}: a link to ${target}, which does not exist: every file of a book is there")
    endif()
    file(REAL_PATH "${path}" real)
    file(REAL_PATH "${BOOK_DIR}" folder)
    string(FIND "${real}" "${folder}/" at)
    if(NOT at EQUAL 0)
      message(FATAL_ERROR "${path}: a link to ${real}, outside the book's folder: a book is built from the "
                          "files in its folder only")
    endif()
  endif()
  if(IS_DIRECTORY "${path}")
    message(FATAL_ERROR "${path}: a folder, not a file: each of a book's files (and each *.html) is a file")
  endif()
endfunction()

set(BOOK_DESCRIPTION "${BOOK_DIR}/book.ini")
if(NOT EXISTS "${BOOK_DESCRIPTION}" AND NOT IS_SYMLINK "${BOOK_DESCRIPTION}")
  message(FATAL_ERROR "${BOOK_DESCRIPTION}: missing: a book's folder holds its description book.ini "
                      "(start a new book with `make-book new DIR`)")
endif()
book_check_own_file("${BOOK_DESCRIPTION}")
# Read here and by make-book as UTF-8: without a byte-order mark, and not UTF-16.
file(READ "${BOOK_DESCRIPTION}" _book_bytes HEX)
if(_book_bytes MATCHES "^efbbbf")
  message(FATAL_ERROR "${BOOK_DESCRIPTION}:1: begins with a byte-order mark: a book's description is UTF-8 "
                      "without one (save it as \"UTF-8\", not \"UTF-8 with BOM\")")
endif()
if(_book_bytes MATCHES "^(fffe|feff)" OR _book_bytes MATCHES "^(..)*00")
  message(FATAL_ERROR "${BOOK_DESCRIPTION}: UTF-16 (it holds NUL bytes), not UTF-8: a book's description is "
                      "read as UTF-8 (save it as UTF-8)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${BOOK_DESCRIPTION}")
get_filename_component(_book_default_dir "${CMAKE_SOURCE_DIR}/content" ABSOLUTE)
if(BOOK_DIR STREQUAL _book_default_dir)
  set(BOOK_IS_DEFAULT TRUE)
else()
  set(BOOK_IS_DEFAULT FALSE)
endif()

# The lines of book.ini in `lines` of the caller. CMake lists split at ';' and stumble on
# brackets: they stay stand-ins (`semicolon`, `open`, `close`) while the text is in lines.
macro(book_description_lines)
  file(READ "${BOOK_DESCRIPTION}" text)
  string(ASCII 1 semicolon)
  string(ASCII 2 open)
  string(ASCII 3 close)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${open}" text "${text}")
  string(REPLACE "]" "${close}" text "${text}")
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
endmacro()

# Reads KEY of [GROUP] from book.ini into OUT and its line number into OUT_LINE (0: absent).
# Only plain values are read here; the window's texts are read by make-book at build time.
function(book_description_value group key out)
  book_description_lines()
  set(current "")
  set(number 0)
  set(value "")
  set(found 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*${open}([^${close}]*)${close}[ \t]*$")
      set(current "${CMAKE_MATCH_1}")
    elseif(current STREQUAL group AND line MATCHES "^[ \t]*${key}[ \t]*=[ \t]*(.*)$")
      set(value "${CMAKE_MATCH_1}")
      set(found ${number})
    endif()
  endforeach()
  string(REPLACE "${semicolon}" ";" value "${value}")
  string(REPLACE "${open}" "[" value "${value}")
  string(REPLACE "${close}" "]" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
  set(${out}_LINE ${found} PARENT_SCOPE)
endfunction()

# Fails with the value, where it came from and the rule it breaks.
function(book_value_error name value origin rule)
  message(FATAL_ERROR "${origin}: ${name} \"${value}\" is refused: ${rule}")
endfunction()

# TRUE in OUT when NAME is a DNS host name: dot-separated labels of letters, digits and
# inner '-', each 1-63 characters, 253 at most in all.
function(book_is_dns_name name out)
  set(${out} FALSE PARENT_SCOPE)
  string(LENGTH "${name}" length)
  if(length EQUAL 0 OR length GREATER 253 OR name MATCHES "^\\.|\\.\\.|\\.$")
    return()
  endif()
  string(REPLACE "." ";" labels "${name}")
  foreach(label IN LISTS labels)
    string(LENGTH "${label}" length)
    if(length GREATER 63 OR NOT label MATCHES "^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?$")
      return()
    endif()
  endforeach()
  # A name whose last label is all digits is an IPv4 address or nothing.
  list(GET labels -1 last)
  if(last MATCHES "^[0-9]+$")
    return()
  endif()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

function(book_is_ipv4 address out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT address MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
    return()
  endif()
  string(REPLACE "." ";" parts "${address}")
  foreach(part IN LISTS parts)
    if(NOT part MATCHES "^(0|[1-9][0-9]?[0-9]?)$" OR part GREATER 255)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

function(book_check_host host origin)
  set(rule "a DNS name or an IPv4 address, optionally followed by :port with a port from 1 to 65535")
  if(NOT host MATCHES "^([^:]*)(:([0-9]*))?$")
    book_value_error("host" "${host}" "${origin}" "${rule}")
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(port "${CMAKE_MATCH_3}")
  if(CMAKE_MATCH_2)
    if(NOT port MATCHES "^[1-9][0-9]?[0-9]?[0-9]?[0-9]?$" OR port GREATER 65535)
      book_value_error("host" "${host}" "${origin}" "${rule}")
    endif()
  endif()
  book_is_dns_name("${name}" dns)
  book_is_ipv4("${name}" ipv4)
  if(NOT dns AND NOT ipv4)
    book_value_error("host" "${host}" "${origin}" "${rule}")
  endif()
endfunction()

function(book_check_contact address origin)
  set(rule "a plain e-mail address name@host.example (letters, digits and !#$%*+/=?^_{|}~.- before the @, a DNS name after it)")
  # The characters of an RFC 5322 dot-atom that are safe inside the markup and a mailto: address.
  set(atom "[-A-Za-z0-9!#$%*+/=?^_{|}~]+")
  if(NOT address MATCHES "^(${atom}(\\.${atom})*)@([^@]+)$")
    book_value_error("contact" "${address}" "${origin}" "${rule}")
  endif()
  set(domain "${CMAKE_MATCH_3}")
  string(LENGTH "${CMAKE_MATCH_1}" local)
  string(LENGTH "${address}" length)
  book_is_dns_name("${domain}" dns)
  if(NOT dns OR local GREATER 64 OR length GREATER 254)
    book_value_error("contact" "${address}" "${origin}" "${rule}")
  endif()
endfunction()

function(book_check_executable_name name origin)
  set(rule "one file name of letters, digits, '.', '_', '-' and spaces (not \".\" or \"..\", at most 255 characters)")
  string(LENGTH "${name}" length)
  if(NOT name MATCHES "^[-A-Za-z0-9._ ]+$" OR name STREQUAL "." OR name STREQUAL ".." OR length GREATER 255)
    book_value_error("executable name" "${name}" "${origin}" "${rule}")
  endif()
endfunction()

function(book_check_application_id id origin)
  set(rule "reverse-DNS: two or more dot-separated elements of letters, digits, '_' and '-', none empty or starting with a digit, at most 255 characters")
  string(LENGTH "${id}" length)
  if(NOT id MATCHES "^[A-Za-z_-][A-Za-z0-9_-]*(\\.[A-Za-z_-][A-Za-z0-9_-]*)+$" OR length GREATER 255)
    book_value_error("application id" "${id}" "${origin}" "${rule}")
  endif()
endfunction()

# Settles one value: the CMake setting if given, otherwise the book's, and checks it.
macro(book_settle variable group key check)
  if("${${variable}}" STREQUAL "")
    book_description_value(${group} ${key} _book_value)
    if(NOT _book_value_LINE)
      message(FATAL_ERROR "${BOOK_DESCRIPTION}: [${group}] ${key} is missing: every book names it "
                          "(or set -D${variable}=...)")
    endif()
    set(_book_origin "${BOOK_DESCRIPTION}:${_book_value_LINE}: [${group}] ${key}")
  else()
    set(_book_value "${${variable}}")
    set(_book_origin "the CMake setting ${variable}")
  endif()
  cmake_language(CALL ${check} "${_book_value}" "${_book_origin}")
  set(BOOK_${variable} "${_book_value}")
endmacro()

book_settle(PUBLISHER_SITE_HOST Publisher Host book_check_host)
book_settle(ADVERTISING_CONTACT_ADDRESS Publisher Contact book_check_contact)
book_settle(BOOK_EXECUTABLE_NAME Publisher ExecutableName book_check_executable_name)
book_settle(BOOK_APPLICATION_ID Publisher ApplicationId book_check_application_id)
# From here on the names of today's settings hold the settled values.
set(PUBLISHER_SITE_HOST "${BOOK_PUBLISHER_SITE_HOST}")
set(ADVERTISING_CONTACT_ADDRESS "${BOOK_ADVERTISING_CONTACT_ADDRESS}")
set(BOOK_EXECUTABLE_NAME "${BOOK_BOOK_EXECUTABLE_NAME}")
set(BOOK_APPLICATION_ID "${BOOK_BOOK_APPLICATION_ID}")

# [Book] BrokenLinks: whether a reference to no file of the book stops the build (stop, the
# default) or is only reported (warn).
book_description_value(Book BrokenLinks BOOK_BROKEN_LINKS)
if(BOOK_BROKEN_LINKS_LINE AND NOT BOOK_BROKEN_LINKS MATCHES "^(stop|warn)$")
  message(FATAL_ERROR "${BOOK_DESCRIPTION}:${BOOK_BROKEN_LINKS_LINE}: [Book] BrokenLinks \"${BOOK_BROKEN_LINKS}\" "
                      "is refused: stop (a broken reference stops the build, the default) or warn")
elseif(NOT BOOK_BROKEN_LINKS_LINE)
  set(BOOK_BROKEN_LINKS stop)
endif()

# VALUE as the body of a C string literal.
function(book_c_literal value out)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\r" "\\r" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
book_c_literal("${PUBLISHER_SITE_HOST}" BOOK_LITERAL_SITE_HOST)
book_c_literal("${ADVERTISING_CONTACT_ADDRESS}" BOOK_LITERAL_CONTACT_ADDRESS)
book_c_literal("${BOOK_APPLICATION_ID}" BOOK_LITERAL_APPLICATION_ID)
book_c_literal("${BOOK_EXECUTABLE_NAME}" BOOK_LITERAL_EXECUTABLE_NAME)

# The book as a desktop application: [Desktop] names it in menus, software centres and the
# package. Name, GenericName, Comment, Keywords (a ';'-separated list), Summary and
# Description are each one line; each may be given again per language as Key[ll] or Key[ll_CC].
# The key file's escapes \s and \\ are read; a line break, a tab or any other control
# character is refused, since none can stand in a menu entry, a summary or a package title.

# Locales in OUT for which KEY of [GROUP] is given as KEY[locale], in the file's order.
function(book_description_locales group key out)
  book_description_lines()
  set(current "")
  set(locales "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*${open}([^${close}]*)${close}[ \t]*$")
      set(current "${CMAKE_MATCH_1}")
    elseif(current STREQUAL group AND line MATCHES "^[ \t]*${key}${open}([^${close}]*)${close}[ \t]*=")
      string(REPLACE "${semicolon}" ";" locale "${CMAKE_MATCH_1}")
      string(REPLACE "${open}" "[" locale "${locale}")
      list(APPEND locales "${locale}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES locales)
  set(${out} "${locales}" PARENT_SCOPE)
endfunction()

function(book_desktop_text value origin out)
  set(rule "one line of text: no line break, tab or other control character, no escape but \\s and \\\\")
  string(ASCII 1 first)
  string(ASCII 31 last)
  string(ASCII 127 delete)
  if(value MATCHES "[${first}-${last}${delete}]")
    book_value_error("text" "${value}" "${origin}" "${rule}")
  endif()
  # Escapes are read left to right, so "\\s" is a backslash and an s.
  string(ASCII 4 backslash)
  string(REPLACE "\\\\" "${backslash}" text "${value}")
  if(text MATCHES "\\\\([^s]|$)")
    book_value_error("text" "${value}" "${origin}" "${rule}")
  endif()
  string(REPLACE "\\s" " " text "${text}")
  string(REPLACE "${backslash}" "\\" text "${text}")
  string(STRIP "${text}" stripped)
  if(stripped STREQUAL "")
    book_value_error("text" "${value}" "${origin}" "${rule}; it must not be empty")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(book_check_locale locale origin)
  if(NOT locale MATCHES "^[a-z][a-z][a-z]?(_[A-Z][A-Z])?(@[A-Za-z0-9]+)?$")
    book_value_error("language" "${locale}" "${origin}" "a language as ll, ll_CC or ll@variant (ru, pt_BR, sr@latin)")
  endif()
endfunction()

# TEXT escaped for a desktop entry's value: backslashes doubled, outer spaces kept as \s.
function(book_desktop_escape text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REGEX REPLACE "^ " "\\\\s" text "${text}")
  string(REGEX REPLACE " $" "\\\\s" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(book_xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Reads KEY of [Desktop] and its translations: BOOK_DESKTOP_<KEY> holds the untranslated text,
# BOOK_DESKTOP_<KEY>_ENTRY the desktop entry's lines and, when ELEMENT names one, BOOK_DESKTOP_<KEY>_XML
# the metainfo's elements, each on its own line after INDENT.
function(book_desktop_key key element indent)
  string(ASCII 2 open)
  string(ASCII 3 close)
  set(entry "")
  set(xml "")
  book_description_locales(Desktop ${key} locales)
  foreach(locale "" ${locales})
    if(locale STREQUAL "")
      set(name "${key}")
      set(lang "")
      set(lookup "${key}")
    else()
      set(name "${key}[${locale}]")
      set(lang " xml:lang=\"${locale}\"")
      set(lookup "${key}${open}${locale}${close}")
    endif()
    book_description_value(Desktop "${lookup}" value)
    if(NOT value_LINE)
      message(FATAL_ERROR "${BOOK_DESCRIPTION}: [Desktop] ${key} is missing: every book names it")
    endif()
    set(origin "${BOOK_DESCRIPTION}:${value_LINE}: [Desktop] ${name}")
    if(NOT locale STREQUAL "")
      book_check_locale("${locale}" "${origin}")
    endif()
    book_desktop_text("${value}" "${origin}" text)
    if(locale STREQUAL "")
      set(BOOK_DESKTOP_${key} "${text}" PARENT_SCOPE)
    endif()
    book_desktop_escape("${text}" escaped)
    string(APPEND entry "${name}=${escaped}\n")
    if(element)
      book_xml_escape("${text}" markup)
      string(APPEND xml "${indent}<${element}${lang}>${markup}</${element}>\n")
    endif()
  endforeach()
  set(BOOK_DESKTOP_${key}_ENTRY "${entry}" PARENT_SCOPE)
  set(BOOK_DESKTOP_${key}_XML "${xml}" PARENT_SCOPE)
endfunction()

book_desktop_key(Name name "  ")
book_desktop_key(GenericName "" "")
book_desktop_key(Comment "" "")
book_desktop_key(Keywords "" "")
book_desktop_key(Summary summary "  ")
book_desktop_key(Description p "    ")

# [Book] Start= the start document's path in the book's folder ('/' between folders; book.html
# by default). It is stored and addressed as P0.
book_description_value(Book Start BOOK_START)
if(NOT BOOK_START_LINE)
  set(BOOK_START "book.html")
  set(_book_start_origin "${BOOK_DESCRIPTION}: the start document (no [Book] Start, so book.html)")
else()
  string(STRIP "${BOOK_START}" BOOK_START)
  set(_book_start_origin "${BOOK_DESCRIPTION}:${BOOK_START_LINE}: [Book] Start")
endif()
if(NOT BOOK_START MATCHES "^[^/\\\\]" OR BOOK_START MATCHES "(^|/)\\.\\.?(/|$)|//|/$|\\\\|[;\"]"
   OR NOT BOOK_START MATCHES "\\.([hH][tT][mM][lL]?|[xX][hH][tT][mM]?[lL]?)$")
  book_value_error("start document" "${BOOK_START}" "${_book_start_origin}"
                   "a path in the book's folder of an .html, .htm or .xhtml file, with '/' between folders, no \"..\" and no ';' or '\"'")
endif()
if(NOT EXISTS "${BOOK_DIR}/${BOOK_START}" AND NOT IS_SYMLINK "${BOOK_DIR}/${BOOK_START}")
  message(FATAL_ERROR "${BOOK_DIR}/${BOOK_START}: missing: it is the book's start document (${_book_start_origin})")
endif()

# [Book] Contents= the book's navigation document (an EPUB 3 nav or an EPUB 2 toc.ncx), a path
# in the book's folder; make-book contents reads the book's contents from it.
book_description_value(Book Contents BOOK_CONTENTS_FILE)
if(BOOK_CONTENTS_FILE_LINE)
  string(STRIP "${BOOK_CONTENTS_FILE}" BOOK_CONTENTS_FILE)
  set(_book_contents_origin "${BOOK_DESCRIPTION}:${BOOK_CONTENTS_FILE_LINE}: [Book] Contents")
  if(NOT BOOK_CONTENTS_FILE MATCHES "^[^/\\\\]" OR BOOK_CONTENTS_FILE MATCHES "(^|/)\\.\\.?(/|$)|//|/$|\\\\|[;\"]")
    book_value_error("contents" "${BOOK_CONTENTS_FILE}" "${_book_contents_origin}"
                     "a path in the book's folder, with '/' between folders, no \"..\" and no ';' or '\"'")
  endif()
  if(NOT EXISTS "${BOOK_DIR}/${BOOK_CONTENTS_FILE}" AND NOT IS_SYMLINK "${BOOK_DIR}/${BOOK_CONTENTS_FILE}")
    message(FATAL_ERROR "${BOOK_DIR}/${BOOK_CONTENTS_FILE}: missing: it is the book's navigation document "
                        "(${_book_contents_origin})")
  endif()
endif()
