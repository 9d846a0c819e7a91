# Bounded libFuzzer runs of parsers above the table engine (Qt code).
#
#   orvane_add_fuzz(<name>
#     HARNESS <file>             the harness, relative to this CMakeLists folder
#     SOURCES <files...>         sources it needs, relative to the source root
#                                (plain C++ and Qt Core; no moc, no widgets)
#     [LIBS <flags...>]          further link flags, e.g. -lcurl
#     [SEEDS <folder>])          seed files, relative to this CMakeLists folder
#
# adds the CTest test <name> (label "fuzz"): run_fuzz.sh builds the harness
# and its sources with clang (address and undefined-behaviour sanitizers,
# objects cached in the build tree; a source several harnesses need is
# compiled once for all of them), links Qt Core and runs it for
# ORVANE_FUZZ_SECONDS. Skipped (exit 77) when clang or libFuzzer is missing.
# By hand, longer:  tests/support/fuzz/run_fuzz.sh ... (the command line is
# in `ctest -N -V -R <name>`), or ctest with -DORVANE_FUZZ_SECONDS=600.
if(NOT DEFINED ORVANE_FUZZ_SECONDS)
  set(ORVANE_FUZZ_SECONDS 10 CACHE STRING "Seconds each fuzz test runs")
endif()
set(ORVANE_FUZZ_RUNNER "${CMAKE_CURRENT_LIST_DIR}/run_fuzz.sh")

function(orvane_add_fuzz name)
  cmake_parse_arguments(F "" "HARNESS;SEEDS" "SOURCES;LIBS" ${ARGN})
  set(_seeds "-")
  if(F_SEEDS)
    set(_seeds "${CMAKE_CURRENT_SOURCE_DIR}/${F_SEEDS}")
  endif()
  string(JOIN ":" _sources ${F_SOURCES})
  string(JOIN " " _libs ${F_LIBS})
  add_test(NAME ${name}
           COMMAND "${ORVANE_FUZZ_RUNNER}" ${name} ${ORVANE_FUZZ_SECONDS} "${PROJECT_SOURCE_DIR}"
                   "${CMAKE_CURRENT_BINARY_DIR}/fuzz-work/${name}" "${CMAKE_CURRENT_SOURCE_DIR}/${F_HARNESS}"
                   "${_sources}" "$<JOIN:$<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>,:>"
                   "$<TARGET_LINKER_FILE:Qt6::Core>" "${_libs}" "${_seeds}" "${CMAKE_BINARY_DIR}/fuzz-objects")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS fuzz TIMEOUT 900)
endfunction()
