# Runs PROGRAM (the built quillmoor) as a user would and checks its exit status and what it
# prints on each stream (also with standard output on a full disk). Every run but the last ones has no display at all, so none of them may
# need one.
cmake_minimum_required(VERSION 3.25)
set(no_display env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
get_filename_component(program_dir "${PROGRAM}" DIRECTORY)
file(REAL_PATH "${program_dir}" program_dir)

# run(<what> <status> <stdout regex> <stderr regex> COMMAND...): the regexes must match the
# whole stream ("" for an empty one).
function(run what status out_pattern err_pattern)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT rc STREQUAL "${status}")
    message(FATAL_ERROR "${what}: exit status ${rc}, expected ${status}\nstdout: ${out}\nstderr: ${err}")
  endif()
  foreach(stream out err)
    if(NOT "${${stream}}" MATCHES "^${${stream}_pattern}$")
      message(FATAL_ERROR "${what}: std${stream} does not match ^${${stream}_pattern}$:\n${${stream}}")
    endif()
  endforeach()
endfunction()

set(usage "Usage: quillmoor \\[OPTION\\]\\.\\.\\. \\[IMAGE\\]")
string(REPLACE "." "\\." version "${VERSION}")
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" names_file "${program_dir}/outside.txt")

foreach(option --help -h)
  run("${option}" 0 "${usage}\n.*Sprite names are read from ${names_file}\\.\n.*" "" ${no_display} "${PROGRAM}" ${option})
endforeach()
foreach(option --version -V)
  run("${option}" 0 "quillmoor ${version}\n.*" "" ${no_display} "${PROGRAM}" ${option})
endforeach()
run("help met first wins" 0 "${usage}\n.*" "" ${no_display} "${PROGRAM}" --help --bogus a.sfc b.sfc)
# Standard output on a full disk: the failed write is told, as GNU programs tell it.
if(EXISTS /dev/full)
  foreach(option --help --version)
    run("${option} to a full disk" 1 "" "quillmoor: write error: No space left on device\n"
        ${no_display} sh -c "exec \"$0\" ${option} > /dev/full" "${PROGRAM}")
  endforeach()
endif()

set(misuse_end "\n${usage}\nTry 'quillmoor --help' for more information\\.\n")
run("unknown long option" 2 "" "quillmoor: unknown option '--bogus'${misuse_end}" ${no_display} "${PROGRAM}" --bogus)
run("unknown short option" 2 "" "quillmoor: unknown option '-x'${misuse_end}" ${no_display} "${PROGRAM}" -x game.sfc)
run("two images" 2 "" "quillmoor: one image at a time: 'a\\.sfc' and 'b\\.sfc' were given${misuse_end}"
    ${no_display} "${PROGRAM}" a.sfc b.sfc)
# An empty image argument names no file: a misuse, found before any display is needed. (A
# list drops empty elements, so a shell passes the empty argument on.)
run("empty image" 2 "" "quillmoor: the IMAGE argument is empty${misuse_end}"
    ${no_display} sh -c "exec \"$0\" ''" "${PROGRAM}")
run("empty image after --" 2 "" "quillmoor: the IMAGE argument is empty${misuse_end}"
    ${no_display} sh -c "exec \"$0\" -- ''" "${PROGRAM}")

# No display: one line and status 1, never Qt's abort, with or without an image to open.
set(no_display_line "quillmoor: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set\n")
run("no display" 1 "" "${no_display_line}" ${no_display} "${PROGRAM}")
run("no display, with an image" 1 "" "${no_display_line}" ${no_display} "${PROGRAM}" game.sfc)
run("empty display variables" 1 "" "${no_display_line}"
    env DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM= "${PROGRAM}")
# A display that is named but cannot be reached, and a window system that does not exist.
run("unreachable display" 1 "" "quillmoor: cannot open a display: [^\n]*:4242[^\n]*\n"
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4242 "${PROGRAM}")
run("unknown window system" 1 "" "quillmoor: cannot open a display: [^\n]*nosuchsystem[^\n]*\n"
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=nosuchsystem "${PROGRAM}")
