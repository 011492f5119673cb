# The resources of a program, compiled as one script so that string tables spread over several
# files merge into one:
#
#   vx_program_resources(<target> PROGRAM <name> DESCRIPTION <text> SCRIPTS <main.rc> [more.rc ...]
#                        [ICONS <description.icon> ...])
#
# It writes <name>.manifest from Program.manifest.in (as invoker, common controls 6, the version of
# Version.h), draws each icon description into <description name>.ico with draw_icon.py, and
# compiles the scripts in order. A script finds Version.h, VersionInfo.rc, the manifest, the icons
# and the files beside each script by name.
function(vx_program_resources target)
    set(VX_SHARED_RESOURCES_DIR ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    cmake_parse_arguments(ARG "" "PROGRAM;DESCRIPTION" "SCRIPTS;ICONS" ${ARGN})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${ARG_PROGRAM}-resources)
    file(MAKE_DIRECTORY ${out})

    file(STRINGS ${VX_SHARED_RESOURCES_DIR}/Version.h version_line REGEX "define VX_PRODUCT_VERSION")
    string(REGEX MATCH "[0-9]+(\\.[0-9]+)*" version "${version_line}")
    string(REPLACE "." ";" parts "${version}")
    list(LENGTH parts count)
    while(count LESS 4)
        list(APPEND parts 0)
        list(LENGTH parts count)
    endwhile()
    list(JOIN parts "." VX_MANIFEST_VERSION)
    set(VX_MANIFEST_PROGRAM ${ARG_PROGRAM})
    set(VX_MANIFEST_DESCRIPTION ${ARG_DESCRIPTION})
    configure_file(${VX_SHARED_RESOURCES_DIR}/Program.manifest.in ${out}/${ARG_PROGRAM}.manifest @ONLY)

    set(depends ${out}/${ARG_PROGRAM}.manifest)
    foreach(description ${ARG_ICONS})
        get_filename_component(name ${description} NAME_WE)
        add_custom_command(OUTPUT ${out}/${name}.ico
            COMMAND ${Python3_EXECUTABLE} ${VX_SHARED_RESOURCES_DIR}/draw_icon.py ${description} ${out}/${name}.ico
            DEPENDS ${VX_SHARED_RESOURCES_DIR}/draw_icon.py ${description}
            COMMENT "Drawing ${name}.ico"
            VERBATIM)
        list(APPEND depends ${out}/${name}.ico)
    endforeach()

    set(script "// Written by the build: the resources of ${ARG_PROGRAM}, in one compilation.\n")
    set(include_dirs ${out} ${VX_SHARED_RESOURCES_DIR})
    foreach(rc ${ARG_SCRIPTS})
        string(APPEND script "#include \"${rc}\"\n")
        get_filename_component(dir ${rc} DIRECTORY)
        list(APPEND include_dirs ${dir})
        file(GLOB_RECURSE beside CONFIGURE_DEPENDS ${dir}/*.rc ${dir}/*.h ${dir}/*.bmp ${dir}/*.ico ${dir}/*.png
            ${dir}/*.cur)
        list(APPEND depends ${rc} ${beside})
    endforeach()
    file(GLOB shared CONFIGURE_DEPENDS ${VX_SHARED_RESOURCES_DIR}/*.rc ${VX_SHARED_RESOURCES_DIR}/*.h)
    list(APPEND depends ${shared})
    list(REMOVE_DUPLICATES include_dirs)
    list(REMOVE_DUPLICATES depends)
    file(GENERATE OUTPUT ${out}/${ARG_PROGRAM}.rc CONTENT "${script}")

    add_custom_target(${target}_resource_files DEPENDS ${depends})
    add_dependencies(${target} ${target}_resource_files)
    target_sources(${target} PRIVATE ${out}/${ARG_PROGRAM}.rc)
    set_source_files_properties(${out}/${ARG_PROGRAM}.rc PROPERTIES
        OBJECT_DEPENDS "${depends}"
        INCLUDE_DIRECTORIES "${include_dirs}")
endfunction()
