// One off-screen GL context held for the whole run of the display tests. The window tests open
// and close SDL's own display connection, and closing the last one unloads Mesa's driver: what
// the driver keeps for its lifetime would then be reported by the leak checker with no name to
// tell it by. Held open, the driver stays loaded until the process ends, whichever tests run.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/display/detail/OffscreenContext.h"

namespace {

class DriverEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string why;
        context_ = engine::display::OffscreenContext::Open(&why);
    }
    void TearDown() override { context_.reset(); }

private:
    std::unique_ptr<engine::display::OffscreenContext> context_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DriverEnvironment);

} // namespace
