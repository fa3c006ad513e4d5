// Prints the pointer's shape as the X server shows it now, for the desktop tests: its
// size, hot spot, a digest of its pixels and its name (when it has one), on one line.
// Two shapes are the same pointer when their lines are equal.

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdint>
#include <cstdio>

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cursorshape: cannot open the display\n");
        return 1;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 6;
    int minor = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase)
        || !XFixesQueryVersion(display, &major, &minor)) {
        std::fprintf(stderr, "cursorshape: the X server has no XFixes\n");
        return 1;
    }
    XFixesCursorImage *image = XFixesGetCursorImage(display);
    if (!image) {
        std::fprintf(stderr, "cursorshape: no cursor image\n");
        return 1;
    }
    // FNV-1a over the ARGB pixels (Xlib hands each one over in an unsigned long).
    std::uint64_t digest = 14695981039346656037ull;
    for (int i = 0; i < int(image->width) * int(image->height); ++i) {
        const auto pixel = std::uint32_t(image->pixels[i]);
        for (int byte = 0; byte < 4; ++byte) {
            digest ^= (pixel >> (8 * byte)) & 0xffu;
            digest *= 1099511628211ull;
        }
    }
    std::printf("%dx%d+%d+%d %016llx %s\n", int(image->width), int(image->height), int(image->xhot),
                int(image->yhot), static_cast<unsigned long long>(digest), image->name ? image->name : "");
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
