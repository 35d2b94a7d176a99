# Build helpers shared by every folder of the suite.

# The installed layout: the launch pad in SUITE_DIR, every other program in SUITE_DIR/Applications.
set(KRV_SUITE_DIR ${CMAKE_BINARY_DIR}/suite)
set(KRV_APPS_DIR ${KRV_SUITE_DIR}/Applications)
file(MAKE_DIRECTORY ${KRV_APPS_DIR})

if(KRV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KRV_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++): libFuzzer is part of it")
  endif()
  # Every library is instrumented for coverage; only the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(KRV_SANITIZE)
  # float-cast-overflow is not part of GCC's "undefined": a number too large for its integer
  # (a 19-digit field in a file or a reply) must fail the tests all the same.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
endif()

# lld, when installed, links the programs in a fraction of the default linker's time.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld KRV_HAS_LLD)
if(KRV_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Precompiled headers: one host per kind of target (programs and libraries, tests), which the
# targets reuse. A host carries only the definitions every reuser has too (QT_CORE_LIB, and
# GoogleTest's for the tests), so the compiler accepts its header for all of them; it sees the
# include folders of every Qt module the suite uses.
if(KRV_PCH)
  set(_krv_pch_includes)
  foreach(m Gui Widgets Network SerialPort PrintSupport)
    list(APPEND _krv_pch_includes $<TARGET_PROPERTY:Qt6::${m},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  add_library(krv_pch_host OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch/PchHost.cpp)
  target_link_libraries(krv_pch_host PRIVATE Qt6::Core)
  target_include_directories(krv_pch_host SYSTEM PRIVATE ${_krv_pch_includes})
  target_precompile_headers(krv_pch_host PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/SuitePch.h)
  if(KRV_BUILD_TESTS)
    add_library(krv_pch_test_host OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch/PchHost.cpp)
    target_link_libraries(krv_pch_test_host PRIVATE Qt6::Core GTest::gtest)
    target_include_directories(krv_pch_test_host SYSTEM PRIVATE ${_krv_pch_includes})
    target_precompile_headers(krv_pch_test_host PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/SuiteTestPch.h)
  endif()
endif()

# krv_use_pch(target [TEST]): the target compiles with the suite's precompiled headers.
function(krv_use_pch target)
  if(NOT KRV_PCH)
    return()
  endif()
  if(ARGV1 STREQUAL "TEST")
    target_precompile_headers(${target} REUSE_FROM krv_pch_test_host)
  else()
    target_precompile_headers(${target} REUSE_FROM krv_pch_host)
  endif()
endfunction()

# krv_add_library(name SOURCES ... LIBS ...): a static library of the suite.
function(krv_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  krv_use_pch(${name})
endfunction()

# krv_add_program(name SOURCES ... LIBS ... [LAUNCHPAD] [CONSOLE]): a program laid out as installed,
# started as ProgramStart.cpp says.
function(krv_add_program name)
  cmake_parse_arguments(A "LAUNCHPAD;CONSOLE" "" "SOURCES;LIBS" ${ARGN})
  if(A_CONSOLE)
    add_executable(${name} ${A_SOURCES})
  else()
    add_executable(${name} WIN32 ${A_SOURCES})
  endif()
  # The program's process starts as every program's does: the system's end caught from its
  # first moment, the painting thread kept.
  target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/common/platform/ProgramStart.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} krv_platform)
  krv_use_pch(${name})
  if(A_LAUNCHPAD)
    set(out ${KRV_SUITE_DIR})
  else()
    set(out ${KRV_APPS_DIR})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out})
  set_property(GLOBAL APPEND PROPERTY KRV_PROGRAMS ${name})
endfunction()

# Test sources whose file-scope names (constants, fixtures' helpers) are also those of a
# neighbour: each compiles on its own when the test programs are compiled in batches.
set(KRV_OWN_UNIT_TESTS
  common/logfile/tests/ConversionTest.cpp
  common/report/tests/ConfigDocumentTest.cpp
  common/report/tests/Edition201FileTest.cpp
  common/report/tests/OlderEditionReportTest.cpp
  common/report/tests/ReportTextTest.cpp
  common/report/tests/ReportViewTest.cpp
  configurator/tests/CalibrationPointWindowTest.cpp
  configurator/tests/RetrieveTest.cpp
  gen1/common/tests/Gen1ConfigWindowTest.cpp
  gen1/common/tests/NoteDocumentTest.cpp
  gen1/configurators/j5w/tests/EditorRulesTest.cpp
  gen1/configurators/j5w/tests/EditorWindowsTest.cpp
  gen1/configurators/j5w/tests/J5wMainWindowTest.cpp
  gen1/configurators/j5w/tests/LineDifferencesTest.cpp
  gen1/configurators/j5w/tests/LineExchangeTest.cpp
  gen1/configurators/j5w/tests/LineWindowsTest.cpp
  gen1/configurators/j5w/tests/ParameterWindowsTest.cpp
  gen1/configurators/krvsys0111/tests/AlarmEditorsTest.cpp
  gen1/configurators/krvsys0111/tests/ItemEditorsTest.cpp
  gen1/configurators/krvsys0111/tests/Krv111FileTest.cpp
  gen1/configurators/krvsys0111/tests/Krv111ItemRecordsTest.cpp
  gen1/configurators/krvsys0111/tests/Krv111ProgramTest.cpp
  gen1/configurators/krvsys0111/tests/Krv111TableWizardTest.cpp
  gen1/configurators/krvsys0111/tests/ParameterWindowsTest.cpp
  monitor/tests/Edition201GridsTest.cpp
  unitsim/tests/SimProtocol09ConfigTest.cpp
  unitsim/tests/SimProtocol09Test.cpp
  upload/tests/UploadProgramTest.cpp
)

# krv_add_gtest(name SOURCES ... LIBS ... [TIMEOUT s] [SHARDS n] [ALONE Suite.Test|Suite ...]
# [ALONE_SHARDS n]): one GoogleTest program run by CTest, split into n CTest entries (GoogleTest
# shards) so that long end-to-end programs, which mostly wait on the simulated unit, run side by
# side. Each test or suite (of parameterized tests: every instance) named after ALONE, a long
# sweep, runs in CTest entries of its own, <name>_<Suite>_<Test> or <name>_<Suite>, beside the
# others, with the whole time-out to itself; with ALONE_SHARDS, in that many shards of its
# instances (<entry>_<i>). The time-out is
# each entry's and holds at a machine load of 20 (about five times a quiet machine's time);
# ctest's own --timeout does not override it.
# Tests run headless, with every known folder redirected to a temporary root. LIBS may name
# util (openpty, for the tests on a pseudo-terminal, which only Unix builds): it is linked on
# Linux only, where it is a library of its own.
function(krv_add_gtest name)
  if(NOT KRV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "TIMEOUT;SHARDS;ALONE_SHARDS" "SOURCES;LIBS;ALONE" ${ARGN})
  list(TRANSFORM A_LIBS REPLACE "^util$" "$<$<PLATFORM_ID:Linux>:util>")
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} krv_testmain GTest::gtest)
  krv_use_pch(${name} TEST)
  # A test source instantiates much the same Qt and GoogleTest code as its neighbours: compiled
  # together, a program's sources cost about a third of their separate compilation.
  if(KRV_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
    foreach(source IN LISTS A_SOURCES)
      get_filename_component(path ${source} ABSOLUTE)
      file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${path})
      if(path IN_LIST KRV_OWN_UNIT_TESTS)
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;KRV_MSGBOX_SCRIPT=;ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:halt_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;KRV_SUITE_DIR=${KRV_SUITE_DIR};KRV_BUILD_DIR=${CMAKE_BINARY_DIR}")
  # A first run has no times of earlier runs: CTest starts the entries of larger time-outs (the
  # long end-to-end programs) first, so that none of them is left to run alone at the end.
  if(A_ALONE)
    set(filters)
    foreach(test IN LISTS A_ALONE)
      string(REPLACE "." "_" entry ${test})
      if(test MATCHES "\\.")
        set(filter ${test})
      else()
        set(filter "*${test}.*")
      endif()
      list(APPEND filters ${filter})
      if(NOT A_ALONE_SHARDS OR A_ALONE_SHARDS LESS 2)
        add_test(NAME ${name}_${entry} COMMAND ${name})
        set_tests_properties(${name}_${entry} PROPERTIES TIMEOUT ${A_TIMEOUT} COST ${A_TIMEOUT}
          ENVIRONMENT "${env};GTEST_FILTER=${filter}")
      else()
        math(EXPR last "${A_ALONE_SHARDS} - 1")
        foreach(i RANGE ${last})
          add_test(NAME ${name}_${entry}_${i} COMMAND ${name})
          set_tests_properties(${name}_${entry}_${i} PROPERTIES TIMEOUT ${A_TIMEOUT} COST ${A_TIMEOUT}
            ENVIRONMENT "${env};GTEST_FILTER=${filter};GTEST_TOTAL_SHARDS=${A_ALONE_SHARDS};GTEST_SHARD_INDEX=${i}")
        endforeach()
      endif()
    endforeach()
    list(JOIN filters ":" alone)
    string(APPEND env ";GTEST_FILTER=-${alone}")
  endif()
  if(NOT A_SHARDS OR A_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} COST ${A_TIMEOUT} ENVIRONMENT "${env}")
  else()
    math(EXPR last "${A_SHARDS} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${name}_${i} COMMAND ${name})
      set_tests_properties(${name}_${i} PROPERTIES TIMEOUT ${A_TIMEOUT} COST ${A_TIMEOUT}
        ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}")
    endforeach()
  endif()
endfunction()

# krv_add_fuzz_target(name SOURCE file CORPUS folder LIBS ...): a fuzz target, one function
# LLVMFuzzerTestOneInput in SOURCE, and its seed corpus. With KRV_FUZZ it becomes the libFuzzer
# program krv_fuzz_<name> (in <build>/fuzz); in the test build, the test krv_fuzz_corpus_<name>,
# which runs the same function over every file of the corpus. The test build links every
# target's function, each renamed after its target, into one corpus driver, krv_fuzz_corpora
# (made once every folder is read, see krv_add_fuzz_corpora at the end).
function(krv_add_fuzz_target name)
  cmake_parse_arguments(A "" "SOURCE;CORPUS" "LIBS" ${ARGN})
  get_filename_component(source ${A_SOURCE} ABSOLUTE)
  get_filename_component(corpus ${A_CORPUS} ABSOLUTE)
  if(KRV_FUZZ)
    add_executable(krv_fuzz_${name} ${source} ${CMAKE_SOURCE_DIR}/common/testsupport/FuzzEngineOptions.cpp)
    target_include_directories(krv_fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(krv_fuzz_${name} PRIVATE ${A_LIBS} krv_fuzzsupport)
    target_link_options(krv_fuzz_${name} PRIVATE -fsanitize=fuzzer)
    krv_use_pch(krv_fuzz_${name})
    set_target_properties(krv_fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  endif()
  if(KRV_BUILD_TESTS)
    set_property(GLOBAL APPEND PROPERTY KRV_FUZZ_CORPUS_TARGETS ${name})
    set_property(GLOBAL PROPERTY KRV_FUZZ_CORPUS_SOURCE_${name} ${source})
    set_property(GLOBAL PROPERTY KRV_FUZZ_CORPUS_LIBS_${name} ${A_LIBS})
    add_test(NAME krv_fuzz_corpus_${name} COMMAND krv_fuzz_corpora ${name} ${corpus})
    set_tests_properties(krv_fuzz_corpus_${name} PROPERTIES TIMEOUT 600 ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;KRV_MSGBOX_SCRIPT=;ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:halt_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
endfunction()

# The corpus driver of the test build: every fuzz target's source, its one-input function
# renamed krvFuzzInput_<name> (each source a translation unit of its own: their file-scope
# helpers may share names), and the generated table FuzzCorpusTargets.h that names them.
function(krv_add_fuzz_corpora)
  get_property(names GLOBAL PROPERTY KRV_FUZZ_CORPUS_TARGETS)
  if(NOT names)
    return()
  endif()
  add_executable(krv_fuzz_corpora ${CMAKE_SOURCE_DIR}/common/testsupport/FuzzCorpusMain.cpp)
  set(declarations "")
  set(entries "")
  foreach(name IN LISTS names)
    get_property(source GLOBAL PROPERTY KRV_FUZZ_CORPUS_SOURCE_${name})
    get_property(libs GLOBAL PROPERTY KRV_FUZZ_CORPUS_LIBS_${name})
    target_sources(krv_fuzz_corpora PRIVATE ${source})
    set_source_files_properties(${source} PROPERTIES
      COMPILE_DEFINITIONS LLVMFuzzerTestOneInput=krvFuzzInput_${name})
    target_link_libraries(krv_fuzz_corpora PRIVATE ${libs})
    string(APPEND declarations "extern \"C\" int krvFuzzInput_${name}(const uint8_t* data, size_t size);\n")
    string(APPEND entries "    {\"${name}\", krvFuzzInput_${name}},\n")
  endforeach()
  set(dir ${CMAKE_BINARY_DIR}/fuzz-corpora)
  file(CONFIGURE OUTPUT ${dir}/FuzzCorpusTargets.h CONTENT "// Made by the build (krv_add_fuzz_corpora): every fuzz target's one-input function.
#pragma once
#include <cstddef>
#include <cstdint>

${declarations}
struct FuzzCorpusTarget
{
    const char* name;
    int (*oneInput)(const uint8_t* data, size_t size);
};

inline constexpr FuzzCorpusTarget kFuzzCorpusTargets[] = {
${entries}};
")
  target_include_directories(krv_fuzz_corpora PRIVATE ${CMAKE_SOURCE_DIR} ${dir})
  target_link_libraries(krv_fuzz_corpora PRIVATE krv_fuzzsupport)
  krv_use_pch(krv_fuzz_corpora)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL krv_add_fuzz_corpora)
