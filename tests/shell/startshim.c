/* Preloaded into the real program by the start-up tests to hold its start at one of two
 * points, or to make it fail at the second:
 *   "picture": the first JPEG decoding, which is the splash's first paint;
 *   "fonts":   the first font loaded from memory (FreeType's FT_New_Memory_Face), which
 *              is the bundled fonts' registration right after that paint; system fonts
 *              are opened from their files and never come here.
 * RISALA_STARTSHIM_HOLD=DIR with RISALA_STARTSHIM_AT=picture|fonts: the point's first
 * call creates DIR/held and waits until DIR/go exists (for a minute at most), then goes
 * on as usual. RISALA_STARTSHIM_FAIL=1: every font load from memory fails, as for a
 * font that cannot be read.
 */
#define _GNU_SOURCE
#include <ft2build.h>
#include FT_FREETYPE_H
#include <stdio.h>
#include <jpeglib.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static void hold_once_at(const char *point)
{
    static int held;
    const char *dir = getenv("RISALA_STARTSHIM_HOLD");
    const char *at = getenv("RISALA_STARTSHIM_AT");
    if (held || !dir || !at || strcmp(at, point) != 0)
        return;
    held = 1;
    char path[4096];
    snprintf(path, sizeof path, "%s/held", dir);
    FILE *mark = fopen(path, "w");
    if (mark)
        fclose(mark);
    snprintf(path, sizeof path, "%s/go", dir);
    const struct timespec step = {0, 10 * 1000 * 1000};
    for (int i = 0; i < 6000 && access(path, F_OK) != 0; ++i)
        nanosleep(&step, NULL);
}

/* The next definition of a symbol, the library's own. */
static void *real(const char *name)
{
    return dlsym(RTLD_NEXT, name);
}

FT_Error FT_New_Memory_Face(FT_Library library, const FT_Byte *base, FT_Long size,
                            FT_Long index, FT_Face *face)
{
    const char *fail = getenv("RISALA_STARTSHIM_FAIL");
    if (fail && *fail == '1')
        return FT_Err_Cannot_Open_Resource;
    hold_once_at("fonts");
    FT_Error (*next)(FT_Library, const FT_Byte *, FT_Long, FT_Long, FT_Face *);
    /* POSIX's way of turning dlsym's object pointer into a function pointer. */
    *(void **)&next = real("FT_New_Memory_Face");
    return next ? next(library, base, size, index, face) : FT_Err_Cannot_Open_Resource;
}

boolean jpeg_start_decompress(j_decompress_ptr info)
{
    hold_once_at("picture");
    boolean (*next)(j_decompress_ptr);
    *(void **)&next = real("jpeg_start_decompress");
    return next(info);
}
