// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/cairoGlyphCache.h"

#include <cairo.h>
#include <signal.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace rariro {

namespace {

// Both live for ever: the holding thread waits on them until the process ends.
std::mutex& holdMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::condition_variable& holdSignal() {
    static auto* c = new std::condition_variable;
    return *c;
}
bool gHeld = false;

// The glyph of a font of our own, drawn the first time it is needed. cairo
// calls this with a new page of the glyph cache taken and the whole cache
// frozen on this font's account; not returning keeps it frozen.
cairo_status_t holdOnRender(cairo_scaled_font_t*, unsigned long, cairo_t*, cairo_text_extents_t*) {
    std::unique_lock<std::mutex> lock(holdMutex());
    gHeld = true;
    holdSignal().notify_all();
    for (;;) holdSignal().wait(lock);
}

void holdThread() {
    // Signals are for the threads that do the work, never for this one.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    cairo_font_face_t* face = cairo_user_font_face_create();
    cairo_user_font_face_set_render_glyph_func(face, holdOnRender);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, 1);
    const cairo_glyph_t glyph{1, 0, 0};
    cairo_text_extents_t extents;
    cairo_glyph_extents(cr, &glyph, 1, &extents);  // never returns
}

}  // namespace

void KeepGlyphCacheFrozen() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::thread(holdThread).detach();
        std::unique_lock<std::mutex> lock(holdMutex());
        holdSignal().wait(lock, [] { return gHeld; });
    });
}

}  // namespace rariro
