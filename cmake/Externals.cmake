# quelvane_external(<name> ROWS <rows file> OUTPUT_DIRECTORY <folder> [SOURCES <file>...] [LINK <target>...])
# A module that the runtime loads as an external: a shared object named <name>.so whose section describes it, made
# from the rows file (its tag, its base id, then its rows verbatim; tools/external_section.py).
function(quelvane_external name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "ROWS;OUTPUT_DIRECTORY" "SOURCES;LINK")
    cmake_path(ABSOLUTE_PATH arg_ROWS)
    set(section ${CMAKE_CURRENT_BINARY_DIR}/${name}_section.cpp)
    add_custom_command(OUTPUT ${section} DEPENDS ${arg_ROWS} ${PROJECT_SOURCE_DIR}/tools/external_section.py VERBATIM
        COMMAND Python3::Interpreter -B ${PROJECT_SOURCE_DIR}/tools/external_section.py ${arg_ROWS} ${section})
    add_library(${name} MODULE ${arg_SOURCES} ${section})
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY ${arg_OUTPUT_DIRECTORY}
                          UNITY_BUILD OFF)
    target_link_libraries(${name} PRIVATE ${arg_LINK})
    quelvane_common_settings(${name} common_pch)
endfunction()
