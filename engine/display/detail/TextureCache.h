#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

namespace engine {
class Texture2D;
}

namespace engine::display {

// GL textures of content images (by content path, read once from the content folder) and of
// pictures made at run time (by their Texture2D, uploaded again when the object is new).
// A missing or broken image logs one line and gives the 1x1 white texture, so a widget or a
// material without its picture still draws in its colour.
class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // A content image by its path under the content root ("_Sprites/Actions/Clean.png").
    GLuint ForPath(const std::string& contentPath);
    // A texture: by path when it has no pixels, else its own pixels (uploaded once per picture).
    GLuint For(const std::shared_ptr<const Texture2D>& texture);
    GLuint White();

private:
    struct Entry {
        GLuint id = 0;
        int width = 0;
        int height = 0;
    };
    Entry Upload(const unsigned char* rgba, int width, int height);

    std::unordered_map<std::string, Entry> byPath_;
    struct Picture {
        std::weak_ptr<const Texture2D> owner;
        Entry entry;
    };
    std::unordered_map<const Texture2D*, Picture> byPicture_;
    Entry white_;
};

} // namespace engine::display
