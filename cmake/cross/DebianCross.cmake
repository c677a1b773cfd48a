# Cross build for a Debian architecture with Debian's cross compiler and a
# sysroot of the target's packages unpacked by scripts/cross-test.
#   -DRUVELLO_CROSS_TRIPLE=aarch64-linux-gnu -DRUVELLO_CROSS_SYSROOT=<dir>
#   -DRUVELLO_CROSS_QEMU=qemu-aarch64-static
# The tests run under qemu-user: the cross compiler's own C library and the
# sysroot's libraries, nothing of the host's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${RUVELLO_CROSS_PROCESSOR})
set(CMAKE_CXX_COMPILER ${RUVELLO_CROSS_TRIPLE}-g++)
set(CMAKE_C_COMPILER ${RUVELLO_CROSS_TRIPLE}-gcc)
set(CMAKE_LIBRARY_ARCHITECTURE ${RUVELLO_CROSS_TRIPLE})

# Headers and libraries come from the unpacked packages; programs (moc and
# the like) from the host.
set(CMAKE_FIND_ROOT_PATH ${RUVELLO_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The sysroot holds no C library headers, so its include folders cannot hide
# the compiler's own.
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    ${RUVELLO_CROSS_SYSROOT}/usr/include/${RUVELLO_CROSS_TRIPLE}
    ${RUVELLO_CROSS_SYSROOT}/usr/include)
set(ruvello_cross_libs
    ${RUVELLO_CROSS_SYSROOT}/usr/lib/${RUVELLO_CROSS_TRIPLE}
    ${RUVELLO_CROSS_SYSROOT}/lib/${RUVELLO_CROSS_TRIPLE})
list(JOIN ruvello_cross_libs ":" ruvello_cross_path)
# Libraries needed only by other libraries (ICU behind QtCore) are found here.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${ruvello_cross_path}")

# Qt's tools and their CMake files come from the host's Qt of the same version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# Test programs (and gtest's listing of their cases at build time) run under
# qemu, with the cross compiler's C library, the sysroot's libraries and
# the sysroot's Qt plugins (the offscreen platform among them).
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${RUVELLO_CROSS_QEMU} -L /usr/${RUVELLO_CROSS_TRIPLE}
    -E LD_LIBRARY_PATH=${ruvello_cross_path}
    -E QT_PLUGIN_PATH=${RUVELLO_CROSS_SYSROOT}/usr/lib/${RUVELLO_CROSS_TRIPLE}/qt6/plugins)
