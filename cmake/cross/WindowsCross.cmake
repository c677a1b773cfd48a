# Cross build for 64-bit Windows with Debian's mingw-w64 compiler (the posix
# thread model, which std::thread and Qt need) against a Qt for Windows
# built by scripts/windows-qt:
#   -DRUVELLO_WINDOWS_QT=<prefix>      (left out when building that Qt itself)
# Test programs run under wine64 (wine-run beside this file).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(ruvello_windows_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ruvello_windows_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ruvello_windows_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${ruvello_windows_triple}-windres)

# Try-compiles pass the Qt prefix on, so Qt's own feature checks see it too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RUVELLO_WINDOWS_QT)

set(CMAKE_FIND_ROOT_PATH /usr/${ruvello_windows_triple})
if(RUVELLO_WINDOWS_QT)
    list(APPEND CMAKE_FIND_ROOT_PATH ${RUVELLO_WINDOWS_QT})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's tools (moc, rcc, uic) and their CMake files come from the host's Qt
# of the same version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# The compiler's runtime DLLs (libstdc++, libgcc, winpthread).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
    OUTPUT_VARIABLE ruvello_windows_runtime_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(RUVELLO_WINDOWS_RUNTIME_DIR "${ruvello_windows_runtime_dll}" DIRECTORY)
set(RUVELLO_WINDOWS_RUNTIME_DIRS
    ${RUVELLO_WINDOWS_RUNTIME_DIR} /usr/${ruvello_windows_triple}/lib)

# Test programs (and gtest's listing of their cases at build time) run under
# wine64 with Qt's DLLs and plugins and the compiler's runtime DLLs.
set(ruvello_wine_path ${RUVELLO_WINDOWS_RUNTIME_DIR}:/usr/${ruvello_windows_triple}/lib)
if(RUVELLO_WINDOWS_QT)
    set(ruvello_wine_path ${RUVELLO_WINDOWS_QT}/bin:${ruvello_wine_path})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
    env QT_PLUGIN_PATH=${RUVELLO_WINDOWS_QT}/plugins
    ${CMAKE_CURRENT_LIST_DIR}/wine-run ${ruvello_wine_path})
