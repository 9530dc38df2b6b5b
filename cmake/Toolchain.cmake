# Compiler, linker and build options that hold for every target.

option(QUELVANE_TESTS "Build the tests" ON)
option(QUELVANE_BENCHMARKS "Build the benchmarks" ON)
option(QUELVANE_WERROR "Treat warnings as errors" OFF)
set(QUELVANE_SANITIZE "" CACHE STRING "Sanitizers, as -fsanitize names them")

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# The same code-generation flags everywhere, so that one precompiled header serves all targets.
add_compile_options(-fPIC -fvisibility=hidden -fvisibility-inlines-hidden -fno-semantic-interposition -pthread)
add_compile_options(-Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual -Wno-missing-field-initializers)
add_link_options(-pthread)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 raises these inside the standard library's own strings, vectors and optionals once it optimises.
    add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-array-bounds -Wno-stringop-overflow
                        -Wno-stringop-overread)
endif()
if(QUELVANE_WERROR)
    add_compile_options(-Werror)
endif()

if(QUELVANE_SANITIZE)
    add_compile_options(-fsanitize=${QUELVANE_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${QUELVANE_SANITIZE})
endif()

find_program(CCACHE_PROGRAM ccache)
# Include files' times are checked: a header changed while a build compiles it must not leave an object of its old
# text in the cache under its new one.
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_DEPEND=1 CCACHE_INODECACHE=1
        CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
    add_link_options(-fuse-ld=mold)
endif()
add_link_options(LINKER:--as-needed)
if(NOT QUELVANE_SANITIZE)
    add_link_options(LINKER:--no-undefined)
endif()
