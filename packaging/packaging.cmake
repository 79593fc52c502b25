# What `cmake --install` puts where, and the packages `cpack` makes of it: a
# .deb from a native build, a .zip from a Windows build, both versioned by
# project(). Included by the top CMakeLists.txt once the programs exist.

set(D88_PACKAGE_CONTACT "d88cut developers <maintainers@d88cut.invalid>")
# LICENSE is the one home of the copyright line and the licence text; the
# Debian copyright file and the Windows version resource take them from it.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE D88_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright (\\([cC]\\) )?" "" D88_COPYRIGHT_HOLDERS "${D88_COPYRIGHT}")

include(GNUInstallDirs)
if(WIN32)
  # Explorer shows a program's version resource in its Properties; Windows
  # reads the manifest beside it (resource 1 of type 24) as it starts it.
  enable_language(RC)
  set(D88_RC_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/windows.manifest)
  set(D88_RC_PATCH ${PROJECT_VERSION_PATCH})
  set(D88_RC_TWEAK ${PROJECT_VERSION_TWEAK})
  if(NOT D88_RC_PATCH)
    set(D88_RC_PATCH 0)
  endif()
  if(NOT D88_RC_TWEAK)
    set(D88_RC_TWEAK 0)
  endif()
  set(d88cut_DESCRIPTION "d88cut: cuts the data files out of D88 disk images")
  set(d88info_DESCRIPTION "d88info: shows what a D88 disk image holds")
  foreach(program d88cut d88info)
    set(D88_RC_PROGRAM ${program})
    set(D88_RC_DESCRIPTION ${${program}_DESCRIPTION})
    configure_file(${CMAKE_CURRENT_LIST_DIR}/version.rc.in ${program}_version.rc @ONLY)
    target_sources(${program} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${program}_version.rc)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${program}_version.rc PROPERTIES
      OBJECT_DEPENDS ${D88_RC_MANIFEST})
  endforeach()

  # The Windows package is a folder: the programs, and beside them as texts
  # Notepad opens (windows_text.cmake) the READMEs, the licence and the
  # manuals.
  install(TARGETS d88cut d88info RUNTIME DESTINATION .)
  find_program(D88_GROFF groff)
  set(texts README.md=README.txt README.ja.md=README.ja.txt LICENSE=LICENSE.txt)
  if(D88_GROFF)
    list(APPEND texts docs/d88cut.1=d88cut.txt docs/d88info.1=d88info.txt)
  else()
    message(STATUS "groff not found: the Windows package will hold no manuals (Debian: apt-get install groff)")
  endif()
  set(windows_texts "")
  foreach(text ${texts})
    string(REPLACE "=" ";" text ${text})
    list(GET text 0 source)
    list(GET text 1 name)
    set(render "")
    if(source MATCHES "\\.1$")
      set(render -DGROFF=${D88_GROFF})
    endif()
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/${source} -DOUTPUT=${CMAKE_BINARY_DIR}/${name} ${render}
              -P ${CMAKE_CURRENT_LIST_DIR}/windows_text.cmake
      DEPENDS ${source} ${CMAKE_CURRENT_LIST_DIR}/windows_text.cmake ${CMAKE_CURRENT_LIST_DIR}/windows_text.tmac
      VERBATIM)
    list(APPEND windows_texts ${CMAKE_BINARY_DIR}/${name})
  endforeach()
  add_custom_target(windows_texts ALL DEPENDS ${windows_texts})
  install(FILES ${windows_texts} DESTINATION .)
else()
  install(TARGETS d88cut d88info RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Man pages and the changelog compressed as Debian wants them: gzip -9,
  # no name or time stamp in the header, so that a rebuild is the same bytes.
  find_program(D88_GZIP gzip REQUIRED)
  set(compressed "")
  foreach(file docs/d88cut.1 docs/d88info.1 packaging/changelog)
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${name}.gz
      COMMAND ${D88_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/${file} > ${name}.gz
      DEPENDS ${file}
      VERBATIM)
    list(APPEND compressed ${CMAKE_BINARY_DIR}/${name}.gz)
  endforeach()
  add_custom_target(compressed_documents ALL DEPENDS ${compressed})
  install(FILES ${CMAKE_BINARY_DIR}/d88cut.1.gz ${CMAKE_BINARY_DIR}/d88info.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

  # The copyright file in Debian's machine-readable format: the licence
  # text indented by one space, each blank line a " .".
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
  string(REGEX REPLACE "^.*\nCopyright [^\n]*\n\n" "" license "${license}")
  string(STRIP "${license}" license)
  string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
  string(REGEX REPLACE "\n" "\n " D88_LICENSE_TEXT " ${license}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in copyright @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME d88cut)
set(CPACK_PACKAGE_VENDOR "the d88cut developers")
set(CPACK_PACKAGE_CONTACT ${D88_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/description)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
# The programs are packaged without symbols; the build tree keeps them.
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
