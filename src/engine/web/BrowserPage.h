#pragma once
// The page a browser build runs in: its canvas's 2D context, the page's script interface
// (window.<name>: `ready` after the first presented frame, `framesPresented`, `dump()` giving the
// scene dump) and the flush of the data folder to IndexedDB. Only the browser build has it.

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class BrowserPage final {
public:
    // Publishes window.<name> (the application's name).
    static void install(const std::string& name);
    // Puts the box x, y, w, h of `frame` (RGBA, `frameW` x `frameH` pixels, rows `frameW * 4`
    // bytes apart) at the same place of the canvas. The page keeps one ImageData over the frame
    // while it stays in place: a put allocates nothing.
    static void putPixels(const std::uint8_t* frame, int frameW, int frameH, int x, int y, int w, int h);
    // One more frame reached the canvas after `stepMs` of frame step (input, actions, drawing and
    // putting it there); the first makes the page ready. The last 2000 steps' times are kept in
    // window.<name>.frameMs for the bench.
    static void framePresented(double stepMs);
    // Writes the data folder to IndexedDB now (also done shortly after every file written there).
    static void flushStorage();
    // Called after every write of the data folder to IndexedDB with whether it was written whole
    // (a full or refused storage leaves the saves in the page's memory only, until a write works).
    static void setStorageHook(std::function<void(bool written)> hook);
};

}  // namespace engine
