# The vocabulary of our CMakeLists.txt files: modules, deliverables, shipped files, tests and benchmarks.

# The relocatable installation that `make` leaves behind, and the target that builds all of it.
set(QUELVANE_INSTALLATION ${PROJECT_BINARY_DIR}/quelvane)
add_custom_target(installation ALL)
install(DIRECTORY ${QUELVANE_INSTALLATION}/ DESTINATION . USE_SOURCE_PERMISSIONS
        REGEX "/quelvane/(log|temp|database)$" EXCLUDE)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

# A target whose only product is a precompiled header for others to reuse.
function(quelvane_precompiled_header name)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/empty.cpp CONTENT "")
    add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/empty.cpp)
    target_precompile_headers(${name} PRIVATE
        <algorithm> <array> <atomic> <chrono> <condition_variable> <filesystem> <functional> <map> <memory> <mutex>
        <optional> <span> <string> <string_view> <thread> <unordered_map> <variant> <vector> <fmt/format.h> ${ARGN})
endfunction()
quelvane_precompiled_header(common_pch)

function(quelvane_common_settings target pch)
    target_link_libraries(${target} PRIVATE PkgConfig::fmt)
    if(NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
        target_precompile_headers(${target} REUSE_FROM ${pch})
    endif()
endfunction()

# Creates <name>_headers, which makes this folder, and no other, includable by its path from the repository root.
# That is what enforces the layers: a target sees the headers of what it links.
function(quelvane_headers name)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(view ${PROJECT_BINARY_DIR}/include/${name})
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${view}/${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${view}/${folder} SYMBOLIC)
    add_library(${name}_headers INTERFACE)
    target_include_directories(${name}_headers INTERFACE ${view})
    target_link_libraries(${name}_headers INTERFACE ${ARGN})
endfunction()

# quelvane_module(<name> [STATIC] [SOURCES <file>...] [PUBLIC <target>...] [PRIVATE <target>...])
# The code of this folder: objects for a deliverable to link or, with STATIC, a static library.
# PUBLIC is what its headers need, PRIVATE what only its sources do. Sub-folders add theirs with target_sources().
function(quelvane_module name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "STATIC" "" "SOURCES;PUBLIC;PRIVATE")
    quelvane_headers(${name} ${arg_PUBLIC})
    if(arg_STATIC)
        add_library(${name} STATIC ${arg_SOURCES})
    else()
        add_library(${name} OBJECT ${arg_SOURCES})
    endif()
    target_link_libraries(${name} PUBLIC ${name}_headers PRIVATE ${arg_PRIVATE})
    quelvane_common_settings(${name} common_pch)
endfunction()

# quelvane_deliverable(<name> PROGRAM|LIBRARY|PLUGIN FILE <path in the installation> [SOURCES ...] [LINK <target>...])
function(quelvane_deliverable name kind)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "FILE" "SOURCES;LINK")
    set(sources ${arg_SOURCES} ${PROJECT_BINARY_DIR}/empty.cpp)
    if(kind STREQUAL "PROGRAM")
        add_executable(${name} ${sources})
    elseif(kind STREQUAL "LIBRARY")
        add_library(${name} SHARED ${sources})
    else()
        add_library(${name} MODULE ${sources})
    endif()
    cmake_path(GET arg_FILE PARENT_PATH folder)
    cmake_path(GET arg_FILE FILENAME file)
    set_target_properties(${name} PROPERTIES
        PREFIX "" SUFFIX "" OUTPUT_NAME ${file}
        RUNTIME_OUTPUT_DIRECTORY ${QUELVANE_INSTALLATION}/${folder}
        LIBRARY_OUTPUT_DIRECTORY ${QUELVANE_INSTALLATION}/${folder})
    target_link_libraries(${name} PRIVATE ${arg_LINK})
    quelvane_common_settings(${name} common_pch)
    add_dependencies(installation ${name})
endfunction()

# quelvane_ship(<target> <folder of the installation> <file>...) copies files of this folder into the installation.
add_custom_target(shipped_files)
add_dependencies(installation shipped_files)
function(quelvane_ship name folder)
    set(copies)
    foreach(file IN LISTS ARGN)
        cmake_path(GET file FILENAME file_name)
        cmake_path(ABSOLUTE_PATH file)
        set(copy ${QUELVANE_INSTALLATION}/${folder}/${file_name})
        add_custom_command(OUTPUT ${copy} DEPENDS ${file} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${copy} VERBATIM)
        list(APPEND copies ${copy})
    endforeach()
    add_custom_target(${name} DEPENDS ${copies})
    add_dependencies(shipped_files ${name})
endfunction()

# quelvane_grammar(<target> <grammar source> <table file> [<translation file>]) compiles a grammar.
function(quelvane_grammar name source)
    cmake_path(ABSOLUTE_PATH source)
    file(GLOB generator ${PROJECT_SOURCE_DIR}/tools/grammar/*.py)
    add_custom_command(OUTPUT ${ARGN} DEPENDS ${source} ${generator} VERBATIM
        COMMAND Python3::Interpreter -B ${PROJECT_SOURCE_DIR}/tools/grammar/make_tables.py ${source} ${ARGN})
    add_custom_target(${name} DEPENDS ${ARGN})
endfunction()

# Programs find their folders from their own path, so tests and benchmarks get links to the installation's.
function(quelvane_link_installation folder)
    file(MAKE_DIRECTORY ${folder})
    foreach(shipped IN ITEMS lib etc scripts grammar language)
        file(MAKE_DIRECTORY ${QUELVANE_INSTALLATION}/${shipped})
        file(CREATE_LINK ../quelvane/${shipped} ${folder}/${shipped} SYMBOLIC)
    endforeach()
endfunction()

# quelvane_test(<name> SOURCES <file>... [LINK <target>...] [NEEDS <target>...] [ONE_PROCESS] [LONG])
# A GoogleTest program in tests/ of the build folder. NEEDS names what it loads or starts at run time.
# Every test runs in a process of its own, unless ONE_PROCESS keeps them together to share a server.
# LONG marks tests that take minutes under a sanitizer: they get the label "long", which `make test` leaves out
# unless LONG=1, and a high cost, so that a run that has them starts them first.
function(quelvane_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "ONE_PROCESS;LONG" "" "SOURCES;LINK;NEEDS")
    add_executable(${name} ${arg_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE test_main test_support ${arg_LINK})
    quelvane_common_settings(${name} test_pch)
    add_dependencies(${name} shipped_files ${arg_NEEDS})
    set(environment LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/leaks.supp:print_suppressions=0)
    if(arg_ONE_PROCESS)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT ${environment})
    elseif(arg_LONG)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                             PROPERTIES TIMEOUT 900 LABELS long COST 1000 ENVIRONMENT ${environment})
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                             PROPERTIES TIMEOUT 300 ENVIRONMENT ${environment})
    endif()
endfunction()

# quelvane_benchmark(<name> SOURCES <file>... [LINK <target>...] [NEEDS <target>...] [OWN_MAIN])
# A Google Benchmark program in bench/ of the build folder; `make bench` runs every one.
function(quelvane_benchmark name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "OWN_MAIN" "" "SOURCES;LINK;NEEDS")
    add_executable(${name} ${arg_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
    target_link_libraries(${name} PRIVATE benchmark::benchmark test_support ${arg_LINK})
    if(NOT arg_OWN_MAIN)
        target_link_libraries(${name} PRIVATE benchmark::benchmark_main)
    endif()
    quelvane_common_settings(${name} common_pch)
    add_dependencies(${name} shipped_files ${arg_NEEDS})
endfunction()

# Whatever writes a header at build time adds itself here, so that clang-tidy can run without a full build.
add_custom_target(generated_headers)

# With CMAKE_UNITY_BUILD, the sources of each folder are compiled as one unit, which makes a full build several times
# faster. File-local names must therefore be unique within their folder.
function(quelvane_group_sources_by_folder directory)
    get_directory_property(targets DIRECTORY ${directory} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(is_unity ${target} UNITY_BUILD)
        if(NOT is_unity)
            continue()
        endif()
        set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
        get_target_property(sources ${target} SOURCES)
        foreach(source IN LISTS sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${directory})
            cmake_path(GET source PARENT_PATH folder)
            cmake_path(GET folder FILENAME group)
            cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${source} is_generated)
            if(NOT is_generated)
                set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
            endif()
        endforeach()
    endforeach()
    get_directory_property(subdirectories DIRECTORY ${directory} SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        quelvane_group_sources_by_folder(${subdirectory})
    endforeach()
endfunction()
