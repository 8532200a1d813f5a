/*
 * Switches the status screen between its task and balance pages. Showing one page hides the other,
 * and a page whose handle is not set is skipped. ShowTasks and ShowBalance do not open the screen
 * itself; DesigningOrderCurrentTaskView, for one, calls Show before ShowTasks.
 */
#include "designer/DesigningOrderStatusScreen.h"

#include "designer/DesigningOrderBalance.h"
#include "designer/DesigningOrderTasks.h"
#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesigningOrderStatusScreen>("DesigningOrderStatusScreen")
                              .Base<BaseUIScreen>()
                              .Field("tasksScreen", &DesigningOrderStatusScreen::tasksScreen)
                              .Field("balanceScreen", &DesigningOrderStatusScreen::balanceScreen)
                              .Method("ShowTasks", &DesigningOrderStatusScreen::ShowTasks)
                              .Method("ShowBalance", &DesigningOrderStatusScreen::ShowBalance)
                              .Method("OnBackgroundClick", &DesigningOrderStatusScreen::OnBackgroundClick);
} // namespace

void DesigningOrderStatusScreen::ShowTasks() {
    if (tasksScreen) {
        tasksScreen->Show();
    }
    if (balanceScreen) {
        balanceScreen->Hide();
    }
}

void DesigningOrderStatusScreen::ShowBalance() {
    if (tasksScreen) {
        // Hide does more than turn the container off: the task page also drops its locale
        // subscription there.
        tasksScreen->Hide();
    }
    if (balanceScreen) {
        balanceScreen->Show();
    }
}

void DesigningOrderStatusScreen::OnBackgroundClick() { Hide(); }

} // namespace shopfloor
