# The libraries we call, as imported targets. All come from the packages in tools/packages.txt.

find_package(PkgConfig REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

pkg_check_modules(fmt REQUIRED IMPORTED_TARGET fmt)
pkg_check_modules(icu REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(sqlite REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(odbc REQUIRED IMPORTED_TARGET odbc)
pkg_check_modules(curl REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(crypto REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(ssl REQUIRED IMPORTED_TARGET libssl)
pkg_check_modules(xerces REQUIRED IMPORTED_TARGET xerces-c)

# Xalan has no pkg-config file.
find_library(XALAN_LIBRARY xalan-c REQUIRED)
add_library(xalan INTERFACE)
target_link_libraries(xalan INTERFACE ${XALAN_LIBRARY} PkgConfig::xerces)

# SpiderMonkey's include folder carries the headers of an older ICU; searched last, they cannot shadow the system's.
pkg_check_modules(MOZJS REQUIRED mozjs-102)
pkg_get_variable(MOZJS_INCLUDE_ROOT mozjs-102 includedir)
add_library(spidermonkey INTERFACE)
target_compile_options(spidermonkey INTERFACE "SHELL:-idirafter ${MOZJS_INCLUDE_ROOT}/mozjs-102")
# It also exports an abort() and a getenv() of its own; naming the C library first keeps our calls there.
target_link_libraries(spidermonkey INTERFACE -l:libc.so.6 ${MOZJS_LINK_LIBRARIES})

if(QUELVANE_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()
if(QUELVANE_BENCHMARKS)
    find_package(benchmark REQUIRED)
endif()
