#include "engine/web/BrowserPage.h"

#include <emscripten.h>

#include <utility>

#include "engine/nodes/Director.h"
#include "engine/runtime/SceneDump.h"

// runtime-deps.js: brings in the runtime functions SDL's audio needs.
extern "C" void page_runtime_deps();

// clang-format off
EM_JS(void, page_install, (const char* name), {
    const api = window[UTF8ToString(name)] = window[UTF8ToString(name)] || {};
    api.ready = false;
    api.framesPresented = 0;
    api.frameMs = [];
    api.dump = () => JSON.parse(UTF8ToString(Module._engine_page_scene_dump()));
    Module.pageApi = api;
});

EM_JS(void, page_put_pixels, (const std::uint8_t* frame, int frameW, int frameH, int x, int y, int w, int h), {
    if (!Module.canvasContext)
        Module.canvasContext = Module.canvas.getContext('2d', {alpha: false});
    // Made again only when the frame moves, changes size or the program's memory grew (which
    // leaves the old view on a detached buffer).
    let image = Module.pageImage;
    if (!image || image.width !== frameW || image.height !== frameH || image.data.buffer !== HEAPU8.buffer ||
        image.data.byteOffset !== frame) {
        image = Module.pageImage =
            new ImageData(new Uint8ClampedArray(HEAPU8.buffer, frame, frameW * frameH * 4), frameW, frameH);
    }
    Module.canvasContext.putImageData(image, 0, 0, x, y, w, h);
});

EM_JS(void, page_frame_presented, (double stepMs), {
    const api = Module.pageApi;
    api.framesPresented++;
    api.frameMs.push(stepMs);
    if (api.frameMs.length > 2000)
        api.frameMs.splice(0, api.frameMs.length - 2000);
    if (!api.ready) {
        api.ready = true;
        api.firstFrameAt = performance.now();
    }
});

EM_JS(void, page_flush_storage, (), {
    if (Module.flushStorage)
        Module.flushStorage();
});
// clang-format on

namespace {

std::function<void(bool)>& storageHook() {
    static std::function<void(bool)> hook;
    return hook;
}

}  // namespace

// The page calls this when a write of the data folder to IndexedDB ends (1: written, 0: failed).
extern "C" EMSCRIPTEN_KEEPALIVE void engine_page_storage_written(int written) {
    if (storageHook())
        storageHook()(written != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* engine_page_scene_dump() {
    static std::string json;
    json = engine::SceneDump::toJson(*engine::Director::getInstance());
    return json.c_str();
}

namespace engine {

void BrowserPage::install(const std::string& name) {
    page_runtime_deps();
    page_install(name.c_str());
}

void BrowserPage::putPixels(const std::uint8_t* frame, int frameW, int frameH, int x, int y, int w, int h) {
    page_put_pixels(frame, frameW, frameH, x, y, w, h);
}

void BrowserPage::framePresented(double stepMs) {
    page_frame_presented(stepMs);
}

void BrowserPage::flushStorage() {
    page_flush_storage();
}

void BrowserPage::setStorageHook(std::function<void(bool written)> hook) {
    storageHook() = std::move(hook);
}

}  // namespace engine
