# quelvane_external(<name> ROWS <rows file> OUTPUT_DIRECTORY <folder> [FRAMEWORK [OWN_ENTRY]] [SOURCES <file>...]
#                   [LINK <target>...])
# A module that the runtime loads as an external: a shared object named <name>.so whose section describes it, made
# from the rows file (its tag, its base id, then its rows verbatim; tools/external_section.py). FRAMEWORK builds it
# on externals/framework, whose command table comes from the handler names in the rows file; OWN_ENTRY leaves out
# the framework's entry for a module that exports its own.
function(quelvane_external name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "FRAMEWORK;OWN_ENTRY" "ROWS;OUTPUT_DIRECTORY" "SOURCES;LINK")
    cmake_path(ABSOLUTE_PATH arg_ROWS)
    set(section ${CMAKE_CURRENT_BINARY_DIR}/${name}_section.cpp)
    set(outputs ${section})
    set(table_arguments)
    if(arg_FRAMEWORK)
        set(table ${CMAKE_CURRENT_BINARY_DIR}/${name}_table.cpp)
        list(APPEND outputs ${table})
        set(table_arguments --table ${name} ${table})
    endif()
    add_custom_command(OUTPUT ${outputs} DEPENDS ${arg_ROWS} ${PROJECT_SOURCE_DIR}/tools/external_section.py VERBATIM
        COMMAND Python3::Interpreter -B ${PROJECT_SOURCE_DIR}/tools/external_section.py ${arg_ROWS} ${section}
                ${table_arguments})
    add_library(${name} MODULE ${arg_SOURCES} ${outputs})
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY ${arg_OUTPUT_DIRECTORY}
                          UNITY_BUILD OFF)
    target_link_libraries(${name} PRIVATE ${arg_LINK})
    if(arg_FRAMEWORK)
        target_link_libraries(${name} PRIVATE externals_framework kesbase)
        if(NOT arg_OWN_ENTRY)
            target_link_libraries(${name} PRIVATE externals_entry)
        endif()
    endif()
    quelvane_common_settings(${name} common_pch)
endfunction()

# quelvane_shipped_external(<name> ROWS <rows file> ...): an external of the installation, in its external/ folder.
function(quelvane_shipped_external name)
    quelvane_external(${name} OUTPUT_DIRECTORY ${QUELVANE_INSTALLATION}/external ${ARGN})
    add_dependencies(installation ${name})
endfunction()
