# What makes ruvello.exe a Windows program: the GUI subsystem (no console
# window), the house icon from the one list of its sizes, a version resource
# from the project's version, and a manifest: per-monitor DPI aware (V2)
# from the start, as Qt 6 would make it later, run as the invoking user,
# written for Windows 10 and 11.
set(RUVELLO_PUBLISHER "Ruvello developers" CACHE INTERNAL "Publisher in the version resource and the installer")
set_target_properties(ruvello PROPERTIES WIN32_EXECUTABLE ON)

# The .ico holds every size of the icon theme: BMP entries up to 128 px for
# the old loaders, the largest as PNG as Windows keeps it.
find_program(RUVELLO_ICOTOOL icotool REQUIRED)
set(RUVELLO_ICO ${CMAKE_CURRENT_BINARY_DIR}/ruvello.ico)
set(ico_arguments "")
set(ico_inputs "")
foreach(size IN LISTS RUVELLO_ICON_SIZES)
    set(png ${RUVELLO_PICTURES_DIR}/house-${size}.png)
    list(APPEND ico_inputs ${png})
    if(size GREATER_EQUAL 256)
        list(APPEND ico_arguments --raw=${png})
    else()
        list(APPEND ico_arguments ${png})
    endif()
endforeach()
add_custom_command(
    OUTPUT ${RUVELLO_ICO}
    COMMAND ${RUVELLO_ICOTOOL} -c -o ${RUVELLO_ICO} ${ico_arguments}
    DEPENDS ${ico_inputs} ruvello_resources
    COMMENT "Making ruvello.ico"
    VERBATIM)
add_custom_target(ruvello_ico DEPENDS ${RUVELLO_ICO})
add_dependencies(ruvello_ico ruvello_resources)

set(RUVELLO_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/ruvello.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ruvello.manifest.in ${RUVELLO_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ruvello.rc.in ${CMAKE_CURRENT_BINARY_DIR}/ruvello.rc @ONLY)
target_sources(ruvello PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/ruvello.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/ruvello.rc PROPERTIES
    OBJECT_DEPENDS "${RUVELLO_ICO};${RUVELLO_MANIFEST}")
add_dependencies(ruvello ruvello_ico)
