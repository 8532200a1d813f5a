/*
 * Tests two dialogs: a yes/no dialog filled from a context, and a dialog with one text and one
 * option taken from the localization table. For the first, a test assigns the context, calls Show,
 * which applies it, lets the screen settle and then taps the buttons through the event system.
 * Callbacks append to a log, which shows whose question was answered. The second applies its
 * context as soon as SetContext is called, and its option click is called directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"
#include "core/ui/dialogs/DialogScreen.h"
#include "core/LocalizationManager.h"
#include "engine/content/Sprite.h"
#include "engine/localization/Localization.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "tests/core/ui/ScreenFixture.h"

namespace shopfloor::testing {
namespace {

// The yes/no dialog as the scene authors it: a message, two buttons with their images and their
// own texts ("Yes" and "No"), and the two default sprites. Buttons are pressed by taps.
class GenericDialogTest : public ScreenTest {
protected:
    // The buttons must be assigned before FillImages, as the images it finds are those on the
    // buttons themselves. Each button is 300 wide and centred 200 from the middle, so they span
    // -350 to -50 and 50 to 350, and a tap on one cannot hit the other.
    void SetUp() override {
        dialog = MakeScreen<AcceptOrRejectGenericDialog>("Dialog");
        engine::GameObject* root = dialog->gameObject();
        dialog->messageLabel = Widget(root, "Message", {0, 150}, {800, 100})->AddComponent<engine::ui::Text>();
        dialog->acceptButton = MakeButton(root, "Accept", {-200, -150}, "Yes");
        dialog->rejectButton = MakeButton(root, "Reject", {200, -150}, "No");
        dialog->FillImages();
        dialog->defaultAcceptButtonSprite = &acceptSprite;
        dialog->defaultRejectButtonSprite = &rejectSprite;
    }

    // The position is an offset from the parent's centre.
    static engine::GameObject* Widget(engine::GameObject* parent, const std::string& name, glm::vec2 position,
                                      glm::vec2 size) {
        engine::GameObject* go = engine::ui::CreateUIObject(name, parent->transform());
        engine::ui::RectTransform::Of(go)->Place({0.5f, 0.5f}, position, size);
        return go;
    }

    static engine::ui::Button* MakeButton(engine::GameObject* parent, const std::string& name, glm::vec2 position,
                                          const std::string& text) {
        engine::GameObject* go = Widget(parent, name, position, {300, 100});
        go->AddComponent<engine::ui::Image>();
        auto* button = go->AddComponent<engine::ui::Button>();
        auto* label = Widget(go, "Text", {0, 0}, {300, 100})->AddComponent<engine::ui::Text>();
        // The label covers the whole button, so it is kept out of hit testing and taps reach the
        // button beneath it.
        label->raycastTarget = false;
        label->SetText(text);
        return button;
    }

    // Goes through the event system instead of calling the click handler, so a hidden button gets
    // nothing. The test of the hidden reject button depends on this.
    void Press(const engine::Handle<engine::ui::Button>& button) {
        engine::ui::EventSystem::For(world).InjectTapOn(button->gameObject());
        world.Step(0.02f);
    }

    // A caller's question: its message, a log of what its buttons did, and its own button texts.
    AcceptOrRejectGenericDialog::Context Question(const std::string& message, const std::string& who) {
        AcceptOrRejectGenericDialog::Context c;
        c.Message = message;
        // who is captured by value because the callback runs after this function has returned.
        // Accept only logs, while reject also hides the dialog, so tests can tell an answer that
        // closes it from one that does not.
        c.OnAccept = [this, who] { ran.push_back(who + " accept"); };
        c.OnReject = [this, who] {
            ran.push_back(who + " reject");
            dialog->Hide();
        };
        return c;
    }

    // Reads the text even while its button is hidden, which the table of contexts below needs.
    std::string AcceptText() const { return dialog->acceptButton->GetComponentInChildren<engine::ui::Text>(true)->text; }
    std::string RejectText() const { return dialog->rejectButton->GetComponentInChildren<engine::ui::Text>(true)->text; }

    AcceptOrRejectGenericDialog* dialog = nullptr;
    engine::Sprite acceptSprite{"accept.png", 10, 10};
    engine::Sprite rejectSprite{"reject.png", 10, 10};
    std::vector<std::string> ran;
};

// Show takes over the context as it is at that moment. Assigning a new one while the dialog is
// open changes neither the label nor the callbacks, so the first press still logs "sell accept";
// the second Show brings in the new question without a hide in between.
TEST_F(GenericDialogTest, APressRunsTheCallbackOfTheQuestionOnScreen) {
    dialog->context = Question("Sell the box?", "sell");
    dialog->Show();
    Settle();
    // A second caller fills the context while the first question is open.
    dialog->context = Question("Lay off the worker?", "layoff");
    Press(dialog->acceptButton);
    EXPECT_EQ(ran, (std::vector<std::string>{"sell accept"}));
    EXPECT_EQ(dialog->messageLabel->text, "Sell the box?");

    // Once it is shown, its question and callbacks are the ones on screen.
    dialog->Show();
    Settle();
    EXPECT_EQ(dialog->messageLabel->text, "Lay off the worker?");
    Press(dialog->acceptButton);
    Press(dialog->rejectButton);
    EXPECT_EQ(ran, (std::vector<std::string>{"sell accept", "layoff accept", "layoff reject"}));
    // Pressing never hides by itself; this caller's reject does.
    Settle();
    EXPECT_FALSE(dialog->IsVisible());
}

// Show must start from the authored state each time instead of building on the previous question.
// The first case sets "Sell" and "Cancel"; the second asks for no text change and must read "Yes"
// and "No" again, and the reject button it hides must be back in the third. The checks follow Show
// directly, with no settling, so the state must be set within Show itself.
TEST_F(GenericDialogTest, EachShowSetsMessageButtonsAndTextsFromItsOwnContext) {
    struct Case {
        const char* name;
        AcceptOrRejectGenericDialog::Context context;
        std::string message;
        bool acceptShown;
        bool rejectShown;
        std::string acceptText;
        std::string rejectText;
    };
    AcceptOrRejectGenericDialog::Context sell;
    sell.Message = "Sell it?";
    sell.ChangeAcceptButtonText = true;
    sell.AcceptButtonText = "Sell";
    sell.ChangeRejectButtonText = true;
    sell.RejectButtonText = "Cancel";
    AcceptOrRejectGenericDialog::Context onlyAccept;
    onlyAccept.Message = "Room cleaned";
    onlyAccept.HideRejectButton = true;
    AcceptOrRejectGenericDialog::Context blank;
    // Whitespace alone counts as no message, so the label must end up empty rather than hold these
    // characters.
    blank.Message = " \t\n";
    blank.HideAcceptButton = true;
    AcceptOrRejectGenericDialog::Context rejectRenamed;
    rejectRenamed.Message = "Speed up?";
    rejectRenamed.ChangeRejectButtonText = true;
    rejectRenamed.RejectButtonText = "Later";
    // In order: each case follows the one above it on the same dialog.
    const Case cases[] = {
        {"texts replaced", sell, "Sell it?", true, true, "Sell", "Cancel"},
        {"authored texts back", onlyAccept, "Room cleaned", true, false, "Yes", "No"},
        {"blank message blanks the label", blank, "", false, true, "Yes", "No"},
        {"one text replaced", rejectRenamed, "Speed up?", true, true, "Yes", "Later"},
        {"empty message", AcceptOrRejectGenericDialog::Context{}, "", true, true, "Yes", "No"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->context = c.context;
        dialog->Show();
        EXPECT_EQ(dialog->messageLabel->text, c.message);
        EXPECT_EQ(dialog->acceptButton->gameObject()->activeSelf(), c.acceptShown);
        EXPECT_EQ(dialog->rejectButton->gameObject()->activeSelf(), c.rejectShown);
        EXPECT_EQ(AcceptText(), c.acceptText);
        EXPECT_EQ(RejectText(), c.rejectText);
    }
}

// The hidden reject button still has its callback, which would log and hide the dialog. An empty
// log and a visible dialog therefore show that it did not run, and that a press with a null
// OnAccept is harmless.
TEST_F(GenericDialogTest, AButtonWithoutCallbackDoesNothingAndAHiddenOneCannotBePressed) {
    AcceptOrRejectGenericDialog::Context c = Question("Only accept", "caller");
    c.OnAccept = nullptr;
    c.HideRejectButton = true;
    dialog->context = c;
    dialog->Show();
    Settle();
    Press(dialog->acceptButton);
    Press(dialog->rejectButton);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(dialog->IsVisible());
}

// Show assigns the defaults rather than swapping back, so the result is the same whether or not a
// swap came before. No context is set here: a default one is enough for Show.
TEST_F(GenericDialogTest, ShowResetsTheSpritesThatASwapExchanged) {
    dialog->Show();
    EXPECT_EQ(dialog->acceptButtonImage->sprite, &acceptSprite);
    EXPECT_EQ(dialog->rejectButtonImage->sprite, &rejectSprite);
    dialog->SwapButtonsSprites();
    EXPECT_EQ(dialog->acceptButtonImage->sprite, &rejectSprite);
    EXPECT_EQ(dialog->rejectButtonImage->sprite, &acceptSprite);
    dialog->Show();
    EXPECT_EQ(dialog->acceptButtonImage->sprite, &acceptSprite);
    EXPECT_EQ(dialog->rejectButtonImage->sprite, &rejectSprite);
    // The images are the buttons' own.
    EXPECT_EQ(dialog->acceptButtonImage->gameObject(), dialog->acceptButton->gameObject());
}

class DialogScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        // Uses the game's own content folder, not a table written for the test, and fixes the
        // language so the literal English texts below hold.
        engine::Localization::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        engine::Localization::SetSystemLanguage("en");
    }
};

TEST_F(DialogScreenTest, TheContextShowsLocalizedTextsAndTheOptionEndsTheDialog) {
    auto* screen = MakeScreen<DialogScreen>("Dialog");
    screen->npcTextLabel = world.CreateGameObject("Npc", screen->transform())->AddComponent<engine::ui::Text>();
    screen->optionTextLabel = world.CreateGameObject("Option", screen->transform())->AddComponent<engine::ui::Text>();
    screen->OnOptionClick(); // no context yet: nothing
    int ended = 0;
    // The first two values are localization keys, for the npc text and the option text; the third
    // runs on each option click.
    screen->SetContext({"ACTION_SELL", "SETTINGS_LANGUAGE", [&] { ++ended; }});
    EXPECT_EQ(screen->npcTextLabel->text, LocalizationManager::GetLocalizedString("ACTION_SELL"));
    // The literal is needed besides the lookup above: if the lookup merely handed back the key,
    // both sides there would still agree.
    EXPECT_EQ(screen->npcTextLabel->text, "Sell");
    EXPECT_EQ(screen->optionTextLabel->text, "Language");
    screen->OnOptionClick();
    EXPECT_EQ(ended, 1);
}

} // namespace
} // namespace shopfloor::testing
