# cmake -DBUILD_DIR=... [-DCONFIG=...] -DSTAGE_DIR=... -DAPP_ID=... -DVERSION=... -DBINDIR=...
#       -DDATADIR=... -DMANDIR=... [-DAPPSTREAMCLI=...] [-DDESKTOP_FILE_VALIDATE=...] -P CheckInstall.cmake

set(failures "")
macro(fail text)
    list(APPEND failures "${text}")
endmacro()

# The tree mirrors a system one (root/usr/...), which validate-tree expects.
set(prefix "${STAGE_DIR}/usr")
file(REMOVE_RECURSE "${STAGE_DIR}")
set(config_option "")
if(CONFIG)
    set(config_option --config "${CONFIG}")
endif()
execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" ${config_option} --prefix "${prefix}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(program "${prefix}/${BINDIR}/ruvello")
set(desktop "${prefix}/${DATADIR}/applications/${APP_ID}.desktop")
set(metainfo "${prefix}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml")
set(icon "${prefix}/${DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg")
set(man_page "${prefix}/${MANDIR}/man1/ruvello.1")

foreach(path IN ITEMS "${program}" "${desktop}" "${metainfo}" "${icon}" "${man_page}")
    if(NOT EXISTS "${path}")
        fail("not installed: ${path}")
    endif()
endforeach()
if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
endif()

# The launcher must start the installed program and show the installed icon.
file(STRINGS "${desktop}" exec_line REGEX "^Exec=")
file(STRINGS "${desktop}" icon_line REGEX "^Icon=")
if(NOT exec_line STREQUAL "Exec=ruvello")
    fail("desktop file starts '${exec_line}', the program is installed as ruvello")
endif()
if(NOT icon_line STREQUAL "Icon=${APP_ID}")
    fail("desktop file names '${icon_line}', the icon is installed as ${APP_ID}")
endif()

file(READ "${icon}" icon_text)
if(NOT icon_text MATCHES "<svg[^>]*viewBox=\"0 0 32 32\"")
    fail("the installed icon is not the 32 x 32 house picture")
endif()

# Beside the scalable icon, the house drawn at each fixed size: a PNG whose
# header (width and height, big-endian, at bytes 16 and 20) names that size.
if(NOT ICON_SIZES)
    fail("no icon sizes given (-DICON_SIZES)")
endif()
foreach(size IN LISTS ICON_SIZES)
    set(png "${prefix}/${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
    if(NOT EXISTS "${png}")
        fail("not installed: ${png}")
        continue()
    endif()
    file(READ "${png}" header LIMIT 24 HEX)
    math(EXPR expected "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${expected}" 2 -1 expected)
    string(TOLOWER "${expected}" expected)
    string(LENGTH "${expected}" digits)
    math(EXPR padding "8 - ${digits}")
    string(REPEAT "0" ${padding} zeros)
    set(expected "${zeros}${expected}")
    if(NOT header STREQUAL "89504e470d0a1a0a0000000d49484452${expected}${expected}")
        fail("${png} is not a ${size} x ${size} PNG")
    endif()
endforeach()

# The manual page is the program's, of this version.
file(STRINGS "${man_page}" title_line REGEX "^\\.TH ")
if(NOT title_line MATCHES "^\\.TH RUVELLO 1 \"[^\"]+\" \"Ruvello ${VERSION}\"")
    fail("the manual page's title line '${title_line}' does not name Ruvello ${VERSION}")
endif()

# The metadata names the same id and launcher, carries the project's
# version, and has no placeholder left unconfigured.
file(READ "${metainfo}" meta)
foreach(expected IN ITEMS
        "<id>${APP_ID}</id>"
        "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
        "<release version=\"${VERSION}\""
        "<binary>ruvello</binary>")
    string(FIND "${meta}" "${expected}" at)
    if(at EQUAL -1)
        fail("metainfo lacks ${expected}")
    endif()
endforeach()
if(meta MATCHES "@[A-Za-z_]+@")
    fail("metainfo keeps an unconfigured ${CMAKE_MATCH_0}")
endif()

# validate-tree also checks that the metadata, the launcher and the icon
# are found together in the installed tree.
if(APPSTREAMCLI)
    execute_process(
        COMMAND "${APPSTREAMCLI}" validate-tree --no-net --strict "${STAGE_DIR}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        fail("appstreamcli validate-tree:\n${output}")
    endif()
else()
    fail("appstreamcli not found")
endif()
if(DESKTOP_FILE_VALIDATE)
    execute_process(
        COMMAND "${DESKTOP_FILE_VALIDATE}" "${desktop}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0 OR NOT output STREQUAL "")
        fail("desktop-file-validate on the installed file:\n${output}")
    endif()
else()
    fail("desktop-file-validate not found")
endif()

if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
endif()
