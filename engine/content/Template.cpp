/*
 * Keeps the destructor and SetFile here, where ContentFile is complete, as its unique_ptr
 * requires.
 */
#include "engine/content/Template.h"

#include "engine/content/ContentFile.h"

namespace engine {

Template::Template(std::string path) : path_(std::move(path)) {}
Template::~Template() = default;

void Template::SetFile(std::unique_ptr<ContentFile> file) { file_ = std::move(file); }

} // namespace engine
