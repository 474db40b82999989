# Runs PROGRAM (the built quillmoor) as a user would and checks its exit status and what it
# prints on each stream (also with standard output on a full disk), and its subcommands on a
# demo image that DEMO_TOOL writes into WORK_DIR. Every run but the last ones has no display at all, so none of them may
# need one.
cmake_minimum_required(VERSION 3.25)
# The user's names file is looked for in WORK_DIR/config, never in the real user's directory.
set(config "${WORK_DIR}/config")
set(no_display env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME=${config}
    XDG_STATE_HOME=${WORK_DIR}/state)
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
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" own_names_file "${config}/quillmoor/outside.txt")

set(names_order "Sprite names, one a line, are read from the first of these files that is there:\n")
foreach(option --help -h)
  run("${option}" 0 "${usage}\n.*${names_order}  ${own_names_file}\n.*\n  ${names_file}\n.*" ""
      ${no_display} "${PROGRAM}" ${option})
endforeach()
foreach(config_home "" "relative/config")
  run("--help with XDG_CONFIG_HOME '${config_home}'" 0
      "${usage}\n.*${names_order}  /home/somebody/\\.config/quillmoor/outside\\.txt\n.*\n  ${names_file}\n.*" ""
      ${no_display} XDG_CONFIG_HOME=${config_home} HOME=/home/somebody "${PROGRAM}" --help)
endforeach()
run("--help with XDG_CONFIG_HOME unset" 0
    "${usage}\n.*${names_order}  /home/somebody/\\.config/quillmoor/outside\\.txt\n.*\n  ${names_file}\n.*" ""
    ${no_display} HOME=/home/somebody env -u XDG_CONFIG_HOME "${PROGRAM}" --help)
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
# An argument is quoted with its control characters escaped: no escape sequence reaches the terminal.
string(ASCII 27 escape)
run("escape sequence in an option" 2 "" "quillmoor: unknown option '--\\\\x1B\\[31m'${misuse_end}"
    ${no_display} "${PROGRAM}" "--${escape}[31m")

# The table as text, with no display: export, import and diff on a demo image.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(image "${WORK_DIR}/demo.sfc")
execute_process(COMMAND "${DEMO_TOOL}" "${image}" OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the demo image could not be made")
endif()
set(header "Position,Offset,Sprite Name,Sprite #,\"Text Pointer, byte \\+12\",[^\n]*,Bytes\n")
run("export to standard output" 0 "${header}0,F8B96,.*\n1581,FF493,[^\n]*\n" "" ${no_display} "${PROGRAM}" export "${image}")
run("export to a file" 0 "" "" ${no_display} "${PROGRAM}" export -o "${WORK_DIR}/table.csv" "${image}")
if(EXISTS /dev/full)
  run("export to a full disk" 1 "" "quillmoor: write error: No space left on device\n"
      ${no_display} sh -c "exec \"$0\" export \"$1\" > /dev/full" "${PROGRAM}" "${image}")
endif()
# A names file of the user's, with names of 300 characters, is read instead of the shipped one.
file(MAKE_DIRECTORY "${config}/quillmoor")
string(REPEAT "n" 296 long)
set(own_names "")
foreach(line RANGE 1 928)
  string(APPEND own_names "mine${long}\n")
endforeach()
file(WRITE "${config}/quillmoor/outside.txt" "${own_names}")
run("export with the user's names" 0 "${header}0,F8B96,mine${long},.*\n1581,FF493,mine${long},[^\n]*\n" ""
    ${no_display} "${PROGRAM}" export "${image}")
file(REMOVE_RECURSE "${config}")
file(STRINGS "${WORK_DIR}/table.csv" rows)
list(LENGTH rows count)
if(NOT count EQUAL 1583)
  message(FATAL_ERROR "the export has ${count} lines, not the header and 1582 rows")
endif()
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" image_pattern "${image}")
run("the export imported unchanged" 0 "No record changed in '${image_pattern}'\\.\n" ""
    ${no_display} "${PROGRAM}" import "${image}" "${WORK_DIR}/table.csv")
file(WRITE "${WORK_DIR}/bad.csv" "Position,Move #\n0,256\n1600,1\n")
run("an import of bad cells" 1 ""
    "[^\n]*/bad\\.csv:2:2: Move # takes a whole number from 0 to 255, not '256'\n[^\n]*/bad\\.csv:3:1: Position [^\n]*\nquillmoor: '[^\n]*/bad\\.csv' has 2 errors; nothing was written to '${image_pattern}'\\.\n"
    ${no_display} "${PROGRAM}" import "${image}" "${WORK_DIR}/bad.csv")
file(WRITE "${WORK_DIR}/move.csv" "Position,Move #\n1,200\n")
run("a dry run" 0 "Record 1 at offset F8BA7:\n  Move #: [0-9]+ -> 200\n1 record would change in '${image_pattern}'; nothing was written \\(--dry-run\\)\\.\n" ""
    ${no_display} "${PROGRAM}" import --dry-run "${image}" "${WORK_DIR}/move.csv")
file(COPY_FILE "${image}" "${WORK_DIR}/other.sfc")
run("diff of the same tables" 0 "" "" ${no_display} "${PROGRAM}" diff "${image}" "${WORK_DIR}/other.sfc")
# record 1's move (byte +5 at offset 0xF8BA7 + 4 = 1018795) made 200 in the copy
execute_process(COMMAND sh -c "printf '\\310' | dd of=\"$0\" bs=1 seek=1018795 conv=notrunc status=none" "${WORK_DIR}/other.sfc"
                RESULT_VARIABLE rc)
run("diff of tables that differ" 1 "Record 1 at offset F8BA7:\n  Move #: [0-9]+ -> 200\n" ""
    ${no_display} "${PROGRAM}" diff "${image}" "${WORK_DIR}/other.sfc")
run("diff with an image missing" 2 "" "quillmoor: '[^\n]*/gone\\.sfc' cannot be opened for reading: No such file or directory\\.\n"
    ${no_display} "${PROGRAM}" diff "${image}" "${WORK_DIR}/gone.sfc")
run("a subcommand misused" 2 ""
    "quillmoor: diff: missing B\nUsage: quillmoor diff A B \\[--brief\\] \\[--csv\\]\nTry 'quillmoor diff --help' for more information\\.\n"
    ${no_display} "${PROGRAM}" diff "${image}")
# Each subcommand's help is its own, with every option it takes.
run("import --help" 0 "Usage: quillmoor import IMAGE FILE \\[--dry-run\\] \\[--unlocked\\]\n.*\n      --dry-run .*\n      --unlocked .*\n  -h, --help .*" ""
    ${no_display} "${PROGRAM}" import --help)
run("export -h" 0 "Usage: quillmoor export IMAGE \\[-o FILE\\]\n.*\n  -o, --output=FILE .*" "" ${no_display} "${PROGRAM}" export -h)
run("diff --help" 0 "Usage: quillmoor diff A B \\[--brief\\] \\[--csv\\]\n.*\n      --brief .*\n      --csv .*" ""
    ${no_display} "${PROGRAM}" diff --help)

# "-" is standard input and output, a pipe included.
execute_process(COMMAND ${no_display} "${PROGRAM}" export "${image}" OUTPUT_VARIABLE exported RESULT_VARIABLE rc)
run("export -o -" 0 "${header}0,F8B96,.*" "" ${no_display} "${PROGRAM}" export "${image}" -o -)
execute_process(COMMAND ${no_display} "${PROGRAM}" export "${image}" -o - OUTPUT_VARIABLE exported_dash)
execute_process(COMMAND cat "${image}" COMMAND ${no_display} "${PROGRAM}" export - OUTPUT_VARIABLE exported_piped)
if(NOT exported_dash STREQUAL exported OR NOT exported_piped STREQUAL exported)
  message(FATAL_ERROR "export -o - or export of standard input differs from the export to standard output")
endif()
run("the export piped into the import" 0 "No record changed in '${image_pattern}'\\.\n" ""
    ${no_display} sh -c "\"$0\" export \"$1\" | \"$0\" import \"$1\" -" "${PROGRAM}" "${image}")
run("bad cells from standard input" 1 ""
    "standard input:2:2: Move # takes a whole number from 0 to 255, not '256'\nstandard input:3:1: Position [^\n]*\nquillmoor: standard input has 2 errors; nothing was written to '${image_pattern}'\\.\n"
    ${no_display} sh -c "cat \"$1\" | \"$0\" import \"$2\" -" "${PROGRAM}" "${WORK_DIR}/bad.csv" "${image}")
run("the image to import into is no stream" 2 "" "quillmoor: import: IMAGE cannot be standard input [^\n]*\n.*"
    ${no_display} "${PROGRAM}" import - "${WORK_DIR}/bad.csv")
# Unseen characters in a cell are shown as escapes.
execute_process(COMMAND printf "Position,Move #\\n0,12\\342\\200\\2133\\n" OUTPUT_FILE "${WORK_DIR}/unseen.csv")
run("an unseen character escaped" 1 "" "[^\n]*unseen\\.csv:2:2: Move # takes a whole number from 0 to 255, not '12\\\\u{200B}3'\n.*"
    ${no_display} "${PROGRAM}" import "${image}" "${WORK_DIR}/unseen.csv")

# diff --brief, and diff --csv as a patch: piped into an import into a third image whose records
# hold the first's, it makes them hold the second's, byte for byte.
run("diff --brief" 1 "The tables of '[^\n]*/demo\\.sfc' and '[^\n]*/other\\.sfc' differ in 1 record\\.\n" ""
    ${no_display} "${PROGRAM}" diff --brief "${image}" "${WORK_DIR}/other.sfc")
run("diff --brief of the same tables" 0 "" "" ${no_display} "${PROGRAM}" diff --brief "${image}" "${image}")
run("diff --csv" 1 "${header}1,F8BA7,,,,,,200,[^\n]*\n" "" ${no_display} "${PROGRAM}" diff --csv "${image}" "${WORK_DIR}/other.sfc")
file(COPY_FILE "${image}" "${WORK_DIR}/third.sfc")
run("diff --csv piped into an import" 0 "1 record changed in '[^\n]*/third\\.sfc'\\.\n" ""
    ${no_display} sh -c "\"$0\" diff --csv \"$1\" \"$2\" | \"$0\" import \"$3\" -" "${PROGRAM}" "${image}"
    "${WORK_DIR}/other.sfc" "${WORK_DIR}/third.sfc")
file(SHA256 "${WORK_DIR}/other.sfc" other_sum)
file(SHA256 "${WORK_DIR}/third.sfc" third_sum)
if(NOT other_sum STREQUAL third_sum)
  message(FATAL_ERROR "the patch made of diff --csv did not make the third image the second, byte for byte")
endif()
run("the same patch again is refused" 1 ""
    "standard input:2:20: Bytes is not what the record holds, [^\n]*\nquillmoor: standard input has 1 error; [^\n]*\n"
    ${no_display} sh -c "\"$0\" diff --csv \"$1\" \"$2\" | \"$0\" import \"$3\" -" "${PROGRAM}" "${image}"
    "${WORK_DIR}/other.sfc" "${WORK_DIR}/third.sfc")

# A file of 16 MiB of bad rows: the first 100 errors, then how many more.
string(REPEAT "0\n" 8388600 rows)
file(WRITE "${WORK_DIR}/many.csv" "Position\n${rows}")
unset(rows)
execute_process(COMMAND ${no_display} "${PROGRAM}" import "${image}" "${WORK_DIR}/many.csv"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
string(REGEX MATCHALL "\n" newlines "${err}")
list(LENGTH newlines lines)
if(NOT rc EQUAL 1 OR NOT lines EQUAL 102 OR NOT err MATCHES "\n\\.\\.\\. and 8388499 more errors\nquillmoor: '[^\n]*many\\.csv' has 8388599 errors; nothing was written")
  message(FATAL_ERROR "an import of 16 MiB of bad rows: status ${rc}, ${lines} lines on standard error:\n${err}")
endif()
file(REMOVE "${WORK_DIR}/many.csv")

# The commands load no Qt library: the dynamic loader lists what it loads.
foreach(command "export;${image}" "diff;${image};${WORK_DIR}/other.sfc" "--help" "import;--help")
  execute_process(COMMAND ${no_display} LD_DEBUG=files "${PROGRAM}" ${command} OUTPUT_QUIET ERROR_VARIABLE loaded)
  if(loaded MATCHES "libQt" OR NOT loaded MATCHES "libc\\.so")
    message(FATAL_ERROR "quillmoor ${command} loads a Qt library, or the loader's list was not seen:\n${loaded}")
  endif()
endforeach()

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
