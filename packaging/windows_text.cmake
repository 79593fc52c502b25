# Writes INPUT as OUTPUT, a text for Windows (cmake -DINPUT=... -DOUTPUT=...
# [-DGROFF=...] -P windows_text.cmake): with GROFF, INPUT is a man page,
# rendered first, unhyphenated, in ASCII but for its Japanese (windows_text.tmac).
# Every line ends in CR LF, and a text that holds anything but ASCII starts
# with a UTF-8 byte order mark, without which Notepad before Windows 10 1903
# reads it in the ANSI code page (on a Japanese system, as Shift_JIS).
if(GROFF)
  execute_process(
    COMMAND ${GROFF} -man -Tutf8 -P-cbou ${CMAKE_CURRENT_LIST_DIR}/windows_text.tmac ${INPUT}
    OUTPUT_VARIABLE text
    ERROR_VARIABLE warnings
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff cannot render ${INPUT}:\n${warnings}")
  endif()
else()
  file(READ ${INPUT} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(REGEX REPLACE "[ -~\t\r\n]" "" beyond_ascii "${text}")
if(NOT beyond_ascii STREQUAL "")
  string(ASCII 239 187 191 byte_order_mark)
  string(PREPEND text "${byte_order_mark}")
endif()
file(WRITE ${OUTPUT} "${text}")
