/* Preloaded into a Qt program on X11: ends the process as soon as its first
 * frame has been handed to the X server, so that a profiler run (callgrind)
 * covers exactly exec -> first paint. Qt's xcb backend sends every frame of
 * a window with MIT-SHM PutImage; the first such call is the first paint.
 *
 *   LD_PRELOAD=first_paint_exit.so valgrind --tool=callgrind PROGRAM
 *
 * Built by bench/startup/breakdown.py with: cc -O2 -shared -fPIC ... -ldl
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

typedef struct
{
    unsigned int sequence;
} cookie_t;

typedef cookie_t (*put_image_t)(void*, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t, uint16_t,
                                uint16_t, uint16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t,
                                uint32_t, uint32_t);

/* The signature of libxcb-shm's xcb_shm_put_image. The xcb plugin loads
 * libxcb-shm privately, so the real function is found through its own
 * handle rather than RTLD_NEXT. */
cookie_t xcb_shm_put_image(void* c, uint32_t drawable, uint32_t gc, uint16_t total_width,
                           uint16_t total_height, uint16_t src_x, uint16_t src_y,
                           uint16_t src_width, uint16_t src_height, int16_t dst_x, int16_t dst_y,
                           uint8_t depth, uint8_t format, uint8_t send_event, uint32_t shmseg,
                           uint32_t offset)
{
    void* library = dlopen("libxcb-shm.so.0", RTLD_NOW | RTLD_NOLOAD);
    put_image_t real = library ? (put_image_t)dlsym(library, "xcb_shm_put_image") : NULL;
    cookie_t sent = {0};
    if (real)
        sent = real(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height,
                    dst_x, dst_y, depth, format, send_event, shmseg, offset);
    fputs("first_paint_exit: first frame sent\n", stderr);
    _exit(0);
    return sent;
}
