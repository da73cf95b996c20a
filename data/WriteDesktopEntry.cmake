# Writes the desktop entry with the executable's installed path in Exec, quoted as the
# desktop entry rules ask (the file name may hold spaces). Run at install time, when the
# prefix the files really go to is known:
#   cmake -DTEMPLATE=... -DEXECUTABLE=/usr/bin/Name -DOUTPUT=... -P WriteDesktopEntry.cmake
cmake_minimum_required(VERSION 3.25)
string(ASCII 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 127 controls)
if(EXECUTABLE MATCHES "[${controls}]")
  message(FATAL_ERROR "The installed path holds a control character: ${EXECUTABLE}")
endif()
# Inside double quotes \, ", ` and $ take a backslash; then the value's own escaping doubles
# every backslash, and a literal % is written %%.
string(REPLACE "\\" "\\\\" quoted "${EXECUTABLE}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
set(quoted "\"${quoted}\"")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" BOOK_DESKTOP_EXEC "${quoted}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
