# The checks of the installed tree and the Debian package, one STEP a run:
#   desktop   desktop-file-validate reports nothing on the desktop entry, which has what a menu
#             needs and declares the file type that the shared MIME database (MIME_GLOBS) gives
#             *.sfc and *.smc, and no other, with the file in its command
#   metainfo  appstreamcli validate --no-net passes, the release of this version is listed, and
#             the image type is provided as a media type
#   manpage   man, run as lintian runs it, warns about nothing in the manual page
#   install   cmake --install BUILD_DIR into WORK_DIR/prefix gives the layout, and the program
#             started there through its link finds the outside.txt installed beside it, needs
#             no Qt library for its commands and opens its window through the window program
#             installed beside it; the prefix's desktop database (update-desktop-database)
#             lists the entry for the image type, and `gio open x.sfc` with that prefix's data
#             starts the entry's command with the image
#   package   cpack makes the .deb in PACKAGE_DIR (the package step's WORK_DIR)
#   lintian   lintian finds no error in that .deb
#   unpacked  the .deb unpacked with dpkg-deb -x has the same layout under usr/ and its
#             program starts through the link, finding the unpacked outside.txt and window
#             program; the package
#             depends on Qt's window-system plugins and recommends the Wayland one
cmake_minimum_required(VERSION 3.25)

function(run)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUT;ERR;STATUS" "COMMAND")
  execute_process(COMMAND ${arg_COMMAND} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(arg_STATUS)
    set(${arg_STATUS} "${rc}" PARENT_SCOPE)
  elseif(NOT rc EQUAL 0)
    list(JOIN arg_COMMAND " " command)
    message(FATAL_ERROR "${command}: exit status ${rc}\n${out}${err}")
  endif()
  if(arg_OUT)
    set(${arg_OUT} "${out}" PARENT_SCOPE)
  endif()
  if(arg_ERR)
    set(${arg_ERR} "${err}" PARENT_SCOPE)
  endif()
endfunction()

function(expect_contains what text part)
  string(FIND "${text}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: no \"${part}\" in:\n${text}")
  endif()
endfunction()

# The tree under `root` (the prefix, or usr/ of the package) is exactly the layout, and its
# program works through the link without a display.
function(check_tree root)
  set(expected
    bin/quillmoor
    lib/quillmoor/outside.txt
    lib/quillmoor/quillmoor
    lib/quillmoor/quillmoor-window
    share/applications/${APP_ID}.desktop
    share/doc/quillmoor/changelog.gz
    share/doc/quillmoor/copyright)
  foreach(size 128 16 22 24 256 32 48 64)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
  endforeach()
  list(APPEND expected
    share/icons/hicolor/scalable/apps/${APP_ID}.svg
    share/man/man1/quillmoor.1.gz
    share/metainfo/${APP_ID}.metainfo.xml)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
  list(SORT found)
  list(SORT expected)
  if(NOT found STREQUAL expected)
    string(REPLACE ";" "\n  " found "${found}")
    string(REPLACE ";" "\n  " expected "${expected}")
    message(FATAL_ERROR "${root} holds\n  ${found}\nbut should hold\n  ${expected}")
  endif()

  set(link "${root}/bin/quillmoor")
  if(NOT IS_SYMLINK "${link}")
    message(FATAL_ERROR "${link} is not a symbolic link")
  endif()
  file(READ_SYMLINK "${link}" target)
  if(NOT target STREQUAL "../lib/quillmoor/quillmoor")
    message(FATAL_ERROR "${link} leads to ${target}, not to ../lib/quillmoor/quillmoor")
  endif()
  file(SHA256 "${root}/lib/quillmoor/outside.txt" installed_names)
  file(SHA256 "${SOURCE_DIR}/data/outside.txt" shipped_names)
  if(NOT installed_names STREQUAL shipped_names)
    message(FATAL_ERROR "${root}/lib/quillmoor/outside.txt is not data/outside.txt")
  endif()
  foreach(file quillmoor quillmoor-window)
    run(COMMAND readelf -d "${root}/lib/quillmoor/${file}" OUT dynamic)
    if(dynamic MATCHES "R(UN)?PATH")
      message(FATAL_ERROR "the installed ${file} has a library search path of its own:\n${dynamic}")
    endif()
    set(dynamic_${file} "${dynamic}")
  endforeach()
  # The program's commands load no Qt library: the program needs none; the window program does.
  if(dynamic_quillmoor MATCHES "libQt")
    message(FATAL_ERROR "the installed program needs a Qt library:\n${dynamic_quillmoor}")
  endif()
  if(NOT dynamic_quillmoor-window MATCHES "libQt6Widgets")
    message(FATAL_ERROR "the installed window program does not need Qt Widgets:\n${dynamic_quillmoor-window}")
  endif()

  # Through the link, by its path and from PATH, with no display: the version, and the help,
  # which names the user's sprite-name file and then the one of the program directory that the
  # program found.
  set(no_display env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
  run(COMMAND ${no_display} "${link}" --version OUT version)
  if(NOT version MATCHES "^quillmoor ${VERSION}\n")
    message(FATAL_ERROR "${link} --version printed:\n${version}")
  endif()
  run(COMMAND ${no_display} PATH=${root}/bin:/usr/bin:/bin quillmoor --version OUT from_path)
  if(NOT from_path STREQUAL version)
    message(FATAL_ERROR "quillmoor from PATH printed:\n${from_path}")
  endif()
  run(COMMAND ${no_display} XDG_CONFIG_HOME=/nonexistent/config "${link}" --help OUT help)
  file(REAL_PATH "${root}/lib/quillmoor" program_dir)
  expect_contains("${link} --help" "${help}"
                  "\n  /nonexistent/config/quillmoor/outside.txt\n      your own names, which an upgrade")
  expect_contains("${link} --help" "${help}" "\n  ${program_dir}/outside.txt\n      the names that come with the program\n")
  if(NOT EXISTS "${program_dir}/outside.txt")
    message(FATAL_ERROR "the program looks for ${program_dir}/outside.txt, which is not there")
  endif()

  # The window opens through the link: the program runs the window program beside it, which,
  # its window up, ends as SIGTERM ends it (128 + 15) once timeout sends it.
  run(COMMAND env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=/nonexistent/config
              timeout --preserve-status 3 "${link}" STATUS window_status ERR window_err)
  if(NOT window_status EQUAL 143)
    message(FATAL_ERROR "${link} with a window ended with status ${window_status}, not 143 (SIGTERM):\n${window_err}")
  endif()
endfunction()

# The types that the shared MIME database gives files named by `extensions` (a regex
# alternative, e.g. "sfc|smc").
function(mime_types_of extensions result)
  if(NOT EXISTS "${MIME_GLOBS}")
    message(FATAL_ERROR "no shared MIME database at ${MIME_GLOBS} (shared-mime-info)")
  endif()
  file(STRINGS "${MIME_GLOBS}" globs REGEX ":\\*\\.(${extensions})$")
  set(types "")
  foreach(glob ${globs})
    string(REGEX REPLACE "^[0-9]+:([^:]+):.*" "\\1" type "${glob}")
    list(APPEND types "${type}")
  endforeach()
  list(REMOVE_DUPLICATES types)
  set(${result} "${types}" PARENT_SCOPE)
endfunction()

# Opening an image from the installed tree under `root`, as a file manager does: the desktop
# database that update-desktop-database makes there lists the entry for the image type, and
# `gio open`, seeing only that tree's applications, runs the entry's command with the image.
# The command runs a stand-in quillmoor that notes its arguments: the real program needs a
# display (its command line is checked in tests/cli).
function(check_opening root)
  mime_types_of("sfc|smc" types)
  set(applications "${root}/share/applications")
  run(COMMAND update-desktop-database "${applications}")
  file(READ "${applications}/mimeinfo.cache" cache)
  foreach(type ${types})
    expect_contains("${applications}/mimeinfo.cache" "${cache}" "\n${type}=${APP_ID}.desktop;")
  endforeach()

  set(stand_in "${WORK_DIR}/stand-in")
  file(MAKE_DIRECTORY "${stand_in}" "${WORK_DIR}/home")
  file(WRITE "${stand_in}/quillmoor" "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"${WORK_DIR}/opened.part\"\n"
                                    "mv \"${WORK_DIR}/opened.part\" \"${WORK_DIR}/opened\"\n")
  file(CHMOD "${stand_in}/quillmoor" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(image "${WORK_DIR}/demo image.sfc")
  file(WRITE "${image}" "an image\n")
  run(COMMAND env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS HOME=${WORK_DIR}/home
              XDG_DATA_HOME=${WORK_DIR}/home/data XDG_CONFIG_HOME=${WORK_DIR}/home/config
              XDG_CONFIG_DIRS=${WORK_DIR}/home/config XDG_DATA_DIRS=${root}/share:/usr/share
              PATH=${stand_in}:/usr/bin:/bin gio open "${image}")
  foreach(attempt RANGE 100)
    if(EXISTS "${WORK_DIR}/opened")
      break()
    endif()
    execute_process(COMMAND sleep 0.1)
  endforeach()
  if(NOT EXISTS "${WORK_DIR}/opened")
    message(FATAL_ERROR "gio open \"${image}\" ran no quillmoor")
  endif()
  file(READ "${WORK_DIR}/opened" arguments)
  if(NOT arguments STREQUAL "${image}\n")
    message(FATAL_ERROR "gio open \"${image}\" ran quillmoor with:\n${arguments}")
  endif()
endfunction()

function(the_package result)
  file(GLOB debs "${PACKAGE_DIR}/*.deb")
  list(LENGTH debs count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .deb in ${PACKAGE_DIR}, found: ${debs}")
  endif()
  set(${result} "${debs}" PARENT_SCOPE)
endfunction()

if(STEP STREQUAL "desktop")
  set(entry "${DESKTOP_ENTRY}")
  run(COMMAND desktop-file-validate "${entry}" OUT out ERR err)
  if(NOT out STREQUAL "" OR NOT err STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate reports:\n${out}${err}")
  endif()
  file(STRINGS "${entry}" lines)
  # %f: a file manager passes the file it opens.
  foreach(line "Exec=quillmoor %f" "Icon=${APP_ID}" "Terminal=false" "Type=Application")
    if(NOT line IN_LIST lines)
      message(FATAL_ERROR "${entry} has no line \"${line}\"")
    endif()
  endforeach()
  mime_types_of("sfc|smc" types)
  mime_types_of("fig" others)
  list(REMOVE_ITEM others ${types})
  if(NOT types)
    message(FATAL_ERROR "${MIME_GLOBS} gives *.sfc and *.smc no type")
  endif()
  list(JOIN types ";" joined)
  if(NOT "MimeType=${joined};" IN_LIST lines)
    message(FATAL_ERROR "${entry} does not declare exactly the image type ${joined}: ${lines}")
  endif()
  foreach(other ${others})
    if(lines MATCHES "MimeType=([^;]*;)*${other};")
      message(FATAL_ERROR "${entry} claims ${other}, which is not the images' type")
    endif()
  endforeach()

elseif(STEP STREQUAL "metainfo")
  set(metainfo "${METAINFO}")
  run(COMMAND appstreamcli validate --no-net "${metainfo}" OUT out ERR err STATUS rc)
  message(STATUS "${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate --no-net failed (${rc})")
  endif()
  file(READ "${metainfo}" text)
  foreach(part "<id>${APP_ID}</id>" "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
               "<release version=\"${VERSION}\"" "<project_license>MIT</project_license>" "<screenshot ")
    expect_contains("${metainfo}" "${text}" "${part}")
  endforeach()
  mime_types_of("sfc|smc" types)
  foreach(type ${types})
    expect_contains("${metainfo}" "${text}" "<mediatype>${type}</mediatype>")
  endforeach()

elseif(STEP STREQUAL "manpage")
  run(COMMAND env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
              man --warnings -E UTF-8 -l -Tutf8 -Z "${MAN_PAGE}" OUT ignored ERR err)
  if(NOT err STREQUAL "")
    message(FATAL_ERROR "man warns about ${MAN_PAGE}:\n${err}")
  endif()
  file(READ "${MAN_PAGE}" text)
  if(text MATCHES "@[A-Z_]+@")
    message(FATAL_ERROR "${MAN_PAGE} has a name left unfilled: ${CMAKE_MATCH_0}")
  endif()
  # Where the names are read from, in order; the keys; the image followed on disk; SEE ALSO.
  foreach(part ".SH FILES" "outside.txt" "$XDG_CONFIG_HOME/quillmoor/outside.txt" "~/.config/quillmoor/outside.txt"
               "/usr/lib/quillmoor/outside.txt" "\\-\\-help" "\\-\\-version" ".SH KEYS" ".B Ctrl+Q" ".B Ctrl+G"
               ".B Ctrl+L" ".SH WHEN ANOTHER PROGRAM CHANGES THE IMAGE" ".SH SEE ALSO" ".SH EXIT STATUS"
               "Quillmoor ${VERSION}")
    expect_contains("${MAN_PAGE}" "${text}" "${part}")
  endforeach()

elseif(STEP STREQUAL "install")
  file(REMOVE_RECURSE "${WORK_DIR}")
  run(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}/prefix")
  check_tree("${WORK_DIR}/prefix")
  check_opening("${WORK_DIR}/prefix")
  file(REMOVE_RECURSE "${WORK_DIR}")

elseif(STEP STREQUAL "package")
  file(REMOVE_RECURSE "${WORK_DIR}")
  run(COMMAND cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}" OUT out)
  file(REMOVE_RECURSE "${WORK_DIR}/_CPack_Packages")
  file(GLOB debs "${WORK_DIR}/*.deb")
  if(NOT debs MATCHES "/quillmoor_${VERSION}_[a-z0-9]+\\.deb$")
    message(FATAL_ERROR "cpack made ${debs}:\n${out}")
  endif()

elseif(STEP STREQUAL "lintian")
  the_package(deb)
  run(COMMAND lintian --fail-on error "${deb}" OUT out ERR err STATUS rc)
  message(STATUS "lintian:\n${out}")
  if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)E: ")
    message(FATAL_ERROR "lintian finds errors in ${deb} (${rc}):\n${out}${err}")
  endif()

elseif(STEP STREQUAL "unpacked")
  the_package(deb)
  file(REMOVE_RECURSE "${WORK_DIR}")
  file(MAKE_DIRECTORY "${WORK_DIR}")
  run(COMMAND dpkg-deb -x "${deb}" "${WORK_DIR}")
  file(GLOB top RELATIVE "${WORK_DIR}" "${WORK_DIR}/*")
  if(NOT top STREQUAL "usr")
    message(FATAL_ERROR "the package puts ${top} at the top, not usr alone")
  endif()
  check_tree("${WORK_DIR}/usr")
  run(COMMAND dpkg-deb -f "${deb}" Package Version Depends Recommends Section OUT fields)
  foreach(part "Package: quillmoor\n" "Version: ${VERSION}\n" "libqt6widgets6" "libqt6gui6" "libc6"
               "qt6-qpa-plugins" "Recommends: qt6-wayland, qt6-translations-l10n\n")
    expect_contains("the package's fields" "${fields}" "${part}")
  endforeach()
  file(REMOVE_RECURSE "${WORK_DIR}")

else()
  message(FATAL_ERROR "unknown STEP '${STEP}'")
endif()
