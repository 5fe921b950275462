#include "engine/render/TextureCache.h"

#include <chrono>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"

namespace engine {

TextureCache& TextureCache::shared() {
    // Never destroyed: what it holds may outlive the GL context at process exit.
    static TextureCache* cache = new TextureCache();
    return *cache;
}

std::string TextureCache::keyFor(const std::string& name) const {
    return FileUtils::shared().fullPathForFilename(name);
}

// A failed creation returns before the map is touched, so an entry already under `key` survives.
// On success the cache takes its reference first and only then drops the old entry.
Texture2D* TextureCache::insert(const std::string& key, Image* image, float scale) {
    Texture2D* texture = Texture2D::createWithImage(image, scale);
    if (!texture) return nullptr;
    Entry entry;
    entry.texture = texture;
    entry.scale = scale;
    texture->retain();
    removeTextureForKey(key);
    m_mapTextures[key] = entry;
    return texture;
}

void TextureCache::releaseEntry(Entry& entry) { entry.texture->release(); }

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) {
        ENGINE_LOGE("TextureCache", "an image was asked for with an empty file name");
        return nullptr;
    }
    // The resolved path is the key, so different names that lead to the same file share one
    // texture. A pending async load is not waited for: this call decodes the file itself, and the
    // worker's result is discarded later.
    ResolvedPath resolved = FileUtils::shared().resolve(name);
    auto found = m_mapTextures.find(resolved.path);
    if (found != m_mapTextures.end()) return found->second.texture;
    Image* image = Image::createWithImageFile(resolved.path);
    if (!image) return nullptr;
    return insert(resolved.path, image, resolved.scale);
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image) return nullptr;
    // An existing key wins: the given image is then ignored, so new pixels need
    // `removeTextureForKey` first.
    auto found = m_mapTextures.find(key);
    if (found != m_mapTextures.end()) return found->second.texture;
    return insert(key, image, 1.0f);
}

void TextureCache::addImageAsync(const std::string& name, AsyncCallback callback) {
    ResolvedPath resolved = FileUtils::shared().resolve(name);
    auto found = m_mapTextures.find(resolved.path);
    if (found != m_mapTextures.end()) {
        if (callback) callback(found->second.texture);
        return;
    }
    auto& waiting = m_mapWaiting[resolved.path];
    bool alreadyQueued = !waiting.empty();
    waiting.push_back(std::move(callback));
    if (alreadyQueued) return;

    AsyncJob job;
    job.key = resolved.path;
    job.scale = resolved.scale;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queueToDecode.push_back(std::move(job));
        while (m_vecWorkers.size() < kDecodeWorkers) m_vecWorkers.emplace_back(&TextureCache::workerLoop, this);
    }
    m_wakeWorker.notify_one();
}

void TextureCache::workerLoop() {
    for (;;) {
        AsyncJob job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wakeWorker.wait(lock, [this] { return m_bStopWorker || !m_queueToDecode.empty(); });
            if (m_bStopWorker) return;
            job = std::move(m_queueToDecode.front());
            m_queueToDecode.pop_front();
            ++m_iDecoding;
        }
        std::vector<uint8_t> bytes;
        // The key is the full path resolved on the engine thread: the search paths are not read here.
        if (!FileUtils::readFile(job.key, bytes)) job.error = "image file not found";
        else job.ok = decodePng(bytes.data(), bytes.size(), job.pixels, job.error);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queueDecoded.push_back(std::move(job));
        --m_iDecoding;
        m_decodedOne.notify_all();
    }
}

bool TextureCache::waitUntilDecoded(double seconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_decodedOne.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [this] { return m_queueToDecode.empty() && m_iDecoding == 0; });
}

bool TextureCache::hasPendingAsyncLoads() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_mapWaiting.empty() || !m_queueDecoded.empty();
}

void TextureCache::processAsyncLoads() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_queueDecoded.empty()) return;   // most frames: nothing arrived, and nothing is built
    // At least one a call; more while their pixels stay within the frame's share.
    std::deque<AsyncJob> decoded;
    size_t bytes = 0;
    while (!m_queueDecoded.empty() &&
           (decoded.empty() || bytes + m_queueDecoded.front().pixels.rgba.size() <= kUploadBytesPerFrame)) {
        bytes += m_queueDecoded.front().pixels.rgba.size();
        decoded.push_back(std::move(m_queueDecoded.front()));
        m_queueDecoded.pop_front();
    }
    lock.unlock();
    for (AsyncJob& job : decoded) {
        Texture2D* texture = nullptr;
        if (!job.ok) {
            ENGINE_LOGE("TextureCache", "%s: %s", job.key.c_str(), job.error.c_str());
        } else if (auto cached = m_mapTextures.find(job.key); cached != m_mapTextures.end()) {
            texture = cached->second.texture;   // loaded synchronously in the meantime
        } else {
            Image* image = new Image();
            if (image->initWithDecodedPixels(std::move(job.pixels), job.key))
                texture = insert(job.key, image, job.scale);
            image->release();
        }
        std::vector<AsyncCallback> callbacks;
        if (auto waiting = m_mapWaiting.find(job.key); waiting != m_mapWaiting.end()) {
            callbacks.swap(waiting->second);
            m_mapWaiting.erase(waiting);
        }
        for (AsyncCallback& callback : callbacks)
            if (callback) callback(texture);
    }
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    auto found = m_mapTextures.find(name);
    // The name is tried as given first, which finds full paths and the keys of in-memory images;
    // only a miss pays for resolving the path.
    if (found == m_mapTextures.end()) found = m_mapTextures.find(keyFor(name));
    return found == m_mapTextures.end() ? nullptr : found->second.texture;
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_mapTextures.begin(); it != m_mapTextures.end(); ++it) {
        if (it->second.texture != texture) continue;
        // The entry is copied because erasing destroys it, and released last so that the map never
        // holds a pointer to a freed texture.
        Entry entry = it->second;
        m_mapTextures.erase(it);
        releaseEntry(entry);
        return;
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto found = m_mapTextures.find(name);
    if (found == m_mapTextures.end()) return;
    Entry entry = found->second;
    m_mapTextures.erase(found);
    releaseEntry(entry);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_mapTextures.begin(); it != m_mapTextures.end();) {
        // A count of 1 is the cache's own reference, so nobody else has retained the texture.
        // Borrowed pointers that were not retained dangle after this.
        if (it->second.texture->retainCount() == 1) {
            Entry entry = it->second;
            it = m_mapTextures.erase(it);
            releaseEntry(entry);
        } else {
            ++it;
        }
    }
}

void TextureCache::end() {
    if (!m_vecWorkers.empty()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bStopWorker = true;
        }
        m_wakeWorker.notify_all();
        for (std::thread& worker : m_vecWorkers) worker.join();
        m_vecWorkers.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopWorker = false;
        m_queueToDecode.clear();
        m_queueDecoded.clear();
    }
    m_mapWaiting.clear();
    removeAllTextures();
}

void TextureCache::removeAllTextures() {
    std::map<std::string, Entry> old;
    // The map is already empty when the first texture is released.
    old.swap(m_mapTextures);
    for (auto& [key, entry] : old) releaseEntry(entry);
}

}   // namespace engine
