#pragma once
#include <memory>
#include <string>

namespace engine {

class ContentFile;

// A loaded template file: one root object and its children, checked once and cached by path
// (Resources::Load<Template>). Made into objects with Instantiate (Instantiate.h).
class Template {
public:
    explicit Template(std::string path);
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    const std::string& Path() const { return path_; }
    // False while the file is still being read (a template that refers to itself) and after a
    // failed load.
    bool IsReady() const { return file_ != nullptr; }
    // The checked file; only valid when IsReady.
    const ContentFile& File() const { return *file_; }

private:
    friend class Resources;
    void SetFile(std::unique_ptr<ContentFile> file);

    std::string path_;
    std::unique_ptr<ContentFile> file_;
};

} // namespace engine
