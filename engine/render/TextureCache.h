// TextureCache: textures by the full path of their image file.
//
// `addImage` loads, decodes and uploads on the calling (engine) thread and
// answers the cached texture on later calls. `addImageAsync` reads and
// decodes on a worker thread (one of `kDecodeWorkers`); the upload and the callback happen on the
// engine thread inside `processAsyncLoads`, which the main loop calls every
// frame: a few a frame, as many as `kUploadBytesPerFrame` of pixels allow (at
// least one), so that a scene's worth of images does not hold one frame. The cache holds one reference to each texture; `removeUnusedTextures`
// drops those nobody else holds. After a lost GL context the textures make
// themselves again (see Texture2D and GLObjectRegistry); the cache keeps its
// entries as they are. `end` (the app ends) stops and joins the workers and
// empties the cache; a later async load starts the workers again.
//
// Use:
//   Texture2D* crayon = TextureCache::shared().addImage("game/img/crayon.png");
//   TextureCache::shared().addImageAsync("big.png", [](Texture2D* t) { ... });
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

class Texture2D;

class TextureCache {
public:
    // Receives the texture, or null when the file was missing or corrupt.
    using AsyncCallback = std::function<void(Texture2D*)>;

    // The most pixel bytes `processAsyncLoads` uploads in one call, unless one image alone is larger:
    // a screen's worth at 1080 x 1920, about 10 ms of upload on a CPU renderer.
    static constexpr size_t kUploadBytesPerFrame = 8u << 20;
    // The decode threads: two halve the wait for a scene's worth of images on a phone's cores.
    static constexpr size_t kDecodeWorkers = 2;

    static TextureCache& shared();

    // Null with a diagnostic naming the file when it is missing or corrupt.
    Texture2D* addImage(const std::string& name);
    // Caches a texture made from pixels in memory under `key`.
    Texture2D* addImage(Image* image, const std::string& key);
    void addImageAsync(const std::string& name, AsyncCallback callback);
    // Uploads what the workers decoded and runs the callbacks (engine thread).
    void processAsyncLoads();
    // Whether async loads are still queued or decoded but not yet delivered.
    bool hasPendingAsyncLoads();
    // Waits until the worker has decoded every queued async load, at most `seconds`; whether
    // it has. The next processAsyncLoads delivers them (a scripted run's frames wait here, so
    // its loads land in the same frame on any machine).
    bool waitUntilDecoded(double seconds);

    Texture2D* textureForKey(const std::string& name) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    void removeUnusedTextures();
    void removeAllTextures();
    // The app ends: the workers are stopped and joined (what it had not delivered is dropped,
    // with its callbacks) and every texture is removed.
    void end();
    size_t count() const { return m_mapTextures.size(); }

private:
    struct Entry {
        Texture2D* texture = nullptr;   // retained
        float scale = 1.0f;             // content scale of the folder the file came from
    };
    struct AsyncJob {
        std::string key;   // full path
        float scale = 1.0f;
        bool ok = false;
        DecodedPixels pixels;
        std::string error;
    };

    TextureCache() = default;
    std::string keyFor(const std::string& name) const;
    static void releaseEntry(Entry& entry);
    Texture2D* insert(const std::string& key, Image* image, float scale);
    void workerLoop();

    std::map<std::string, Entry> m_mapTextures;                       // by full path or key
    std::map<std::string, std::vector<AsyncCallback>> m_mapWaiting;   // callbacks by full path, engine thread

    std::mutex m_mutex;   // guards the two queues
    std::condition_variable m_wakeWorker;
    std::condition_variable m_decodedOne;   // a worker finished a decode
    std::deque<AsyncJob> m_queueToDecode;
    std::deque<AsyncJob> m_queueDecoded;
    std::vector<std::thread> m_vecWorkers;   // the decode threads: started by the first async load, joined by `end`
    bool m_bStopWorker = false;              // `end` asks the workers to stop; guarded by m_mutex
    int m_iDecoding = 0;                     // loads the workers took from the queue and are decoding; guarded by m_mutex
};

}   // namespace engine
