# Builds a copy of the second sample book's content, then touches its files one at a time: each
# build after a touch runs each step that depends on the file once, and none that does not,
# and the build after it runs none at all.
#   cmake -DSOURCE=<sources> -DSCRATCH=<folder> -DBOOK=<a book's folder> -DGENERATOR=<generator> -P Rebuild.cmake
set(book "${SCRATCH}/book")
set(build "${SCRATCH}/build")
file(REMOVE_RECURSE "${SCRATCH}")
file(COPY "${BOOK}/" DESTINATION "${book}")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -G ${GENERATOR} -DBOOK_TESTS=OFF
                        "-DBOOK_PARTS=content;platform_core" "-DBOOK_DIR=${book}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring failed:\n${output}")
endif()

# The book's steps that OUTPUT names, each as often as it ran.
function(build_book out)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target book_texts book_content -j4
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the build failed:\n${output}")
  endif()
  string(REGEX MATCHALL "(Storing [^\n]+|Making the book's [a-z ]+|Reading the [^\n]+|Checking the [a-z' ]+|Listing the book's files|Compiling the book's resource bundle)"
         steps "${output}")
  list(SORT steps)
  set(${out} "${steps}" PARENT_SCOPE)
endfunction()

set(failures 0)
function(expect what steps expected)
  list(SORT expected)
  if(NOT steps STREQUAL expected)
    string(REPLACE ";" "\n  " steps "${steps}")
    string(REPLACE ";" "\n  " expected "${expected}")
    message(SEND_ERROR "${what}: the build ran\n  ${steps}\ninstead of\n  ${expected}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

build_book(steps)
set(bundle "Listing the book's files" "Compiling the book's resource bundle")
# The first build runs every step, once.
foreach(step "Storing book.html as P0" "Storing chapter2.html" "Storing chapter3.html" "Making the book's search index"
             "Making the book's contents")
  list(FIND steps "${step}" at)
  list(REMOVE_AT steps ${at})
  list(FIND steps "${step}" again)
  if(at EQUAL -1 OR NOT again EQUAL -1)
    message(SEND_ERROR "the first build ran \"${step}\" other than once")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# A touched chapter: stored again, and what is made of every document; not the other documents.
file(TOUCH "${book}/chapter2.html")
build_book(steps)
expect("after chapter2.html was touched" "${steps}"
       "Storing chapter2.html;Making the book's search index;Making the book's contents;Checking the references between the book's files;${bundle}")
build_book(steps)
expect("the build after that" "${steps}" "")

# The start document, likewise.
file(TOUCH "${book}/book.html")
build_book(steps)
expect("after book.html was touched" "${steps}"
       "Storing book.html as P0;Making the book's search index;Making the book's contents;Checking the references between the book's files;${bundle}")
build_book(steps)
expect("the build after that" "${steps}" "")

# The description: the window's texts are read again, but their header is left as it was, for
# the sources that include it; the reading order and the contents, which it may name; and the
# references, which are checked in every file of the folder.
file(TIMESTAMP "${build}/generated/BookTexts.h" header_before "%s")
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
file(TOUCH "${book}/book.ini")
build_book(steps)
file(TIMESTAMP "${build}/generated/BookTexts.h" header_after "%s")
if(NOT header_before STREQUAL header_after)
  message(SEND_ERROR "the texts header was written again, though the texts are the same")
  math(EXPR failures "${failures} + 1")
endif()
expect("after book.ini was touched" "${steps}"
       "Reading the window's texts from ${book}/book.ini;Reading the book's reading order;Making the book's contents;Checking the references between the book's files;${bundle}")
build_book(steps)
expect("the build after that" "${steps}" "")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of the rebuilds ran other steps than they should")
endif()
