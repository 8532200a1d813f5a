#include <gtest/gtest.h>

#include "engine/content/ContentCheck.h"

namespace {

// The shipped content against every component, asset and record type of the game.
TEST(ShippedContentTest, EveryFileLoadsAndEveryReferenceResolves) {
    const std::vector<std::string> errors = engine::CheckContent(SHOPFLOOR_CONTENT_DIR);
    for (const std::string& e : errors) {
        ADD_FAILURE() << e;
    }
}

} // namespace
