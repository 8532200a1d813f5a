/*
 * Turns content images and run-time pictures into GL textures and hands out their ids, uploading
 * each when it is first asked for. Paths and picture objects have separate maps, and For picks
 * between them by whether the texture carries pixels. Whatever cannot be shown falls back to one
 * shared white texture, whose id may therefore also sit in the path map. A GL context must be
 * current for uploads and for destruction.
 */
#include "engine/display/detail/TextureCache.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

namespace engine::display {

TextureCache::~TextureCache() {
    for (auto& [path, entry] : byPath_) {
        // Paths that failed to load hold a copy of the white entry; skipping them leaves its one
        // deletion to the end.
        if (entry.id != white_.id) {
            glDeleteTextures(1, &entry.id);
        }
    }
    for (auto& [key, picture] : byPicture_) {
        glDeleteTextures(1, &picture.entry.id);
    }
    if (white_.id != 0) {
        glDeleteTextures(1, &white_.id);
    }
}

TextureCache::Entry TextureCache::Upload(const unsigned char* rgba, int width, int height) {
    Entry e;
    e.width = width;
    e.height = height;
    glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Pictures keep the bottom row first, as GL does.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The minifying filter below reads mipmap levels; without them the texture would be
    // incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return e;
}

GLuint TextureCache::White() {
    if (white_.id == 0) {
        const unsigned char pixel[4] = {255, 255, 255, 255};
        white_ = Upload(pixel, 1, 1);
    }
    return white_.id;
}

GLuint TextureCache::ForPath(const std::string& contentPath) {
    auto it = byPath_.find(contentPath);
    if (it != byPath_.end()) {
        return it->second.id;
    }
    const std::string file = (Resources::ContentRoot() / contentPath).string();
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The buffer iterators leave the stream's state alone, so a failed state here means the open
    // failed.
    std::string why = in ? "" : "cannot be opened";
    const auto picture = why.empty() ? Texture2D::Decode(bytes, &why) : nullptr;
    Entry entry;
    if (!picture) {
        Log::Warning("display: the image " + file + " cannot be read (" + why + "); drawn plain");
        White();
        entry = white_;
    } else {
        entry = Upload(picture->pixels().data(), picture->width(), picture->height());
    }
    // Failures are stored too, so a missing image is read and logged once and later calls get
    // white at once.
    byPath_.emplace(contentPath, entry);
    return entry.id;
}

GLuint TextureCache::For(const std::shared_ptr<const Texture2D>& texture) {
    if (!texture) {
        return White();
    }
    if (!texture->hasPixels()) {
        return texture->path.empty() ? White() : ForPath(texture->path);
    }
    auto it = byPicture_.find(texture.get());
    if (it != byPicture_.end()) {
        // The key is only an address, so the weak owner must still lead to this very object.
        if (!it->second.owner.expired() && it->second.owner.lock() == texture) {
            return it->second.entry.id;
        }
        // The address was freed and reused by a new picture.
        glDeleteTextures(1, &it->second.entry.id);
        byPicture_.erase(it);
    }
    Picture picture{texture, Upload(texture->pixels().data(), texture->width(), texture->height())};
    const GLuint id = picture.entry.id;
    byPicture_.emplace(texture.get(), std::move(picture));
    return id;
}

} // namespace engine::display
