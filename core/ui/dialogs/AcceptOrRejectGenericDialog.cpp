/*
 * Fills a reusable two-button question from a context record each time it is shown. Show works on
 * a local copy of that record: it sets the message, replaces both click listeners and chooses each
 * button's caption. Captions fall back to the texts the buttons carried before any question was
 * shown, so these are captured once, in Awake or, failing that, in Show just before the captions
 * are written. The label lookups cache what they find in the handles that the scene can also fill.
 */
#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/content/Registration.h"
#include "engine/content/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration =
    engine::RegisterComponent<AcceptOrRejectGenericDialog>("AcceptOrRejectGenericDialog")
        .Base<BaseUIScreen>()
        .Field("messageLabel", &AcceptOrRejectGenericDialog::messageLabel)
        .Field("acceptButton", &AcceptOrRejectGenericDialog::acceptButton)
        .Field("rejectButton", &AcceptOrRejectGenericDialog::rejectButton)
        .Field("acceptButtonImage", &AcceptOrRejectGenericDialog::acceptButtonImage)
        .Field("rejectButtonImage", &AcceptOrRejectGenericDialog::rejectButtonImage)
        .Field("defaultAcceptButtonSprite", &AcceptOrRejectGenericDialog::defaultAcceptButtonSprite)
        .Field("defaultRejectButtonSprite", &AcceptOrRejectGenericDialog::defaultRejectButtonSprite)
        .Field("acceptButtonText", &AcceptOrRejectGenericDialog::acceptButtonText)
        .Field("rejectButtonText", &AcceptOrRejectGenericDialog::rejectButtonText)
        .Method("ResetButtonsSprites", &AcceptOrRejectGenericDialog::ResetButtonsSprites)
        .Method("SwapButtonsSprites", &AcceptOrRejectGenericDialog::SwapButtonsSprites)
        .Method("FillImages", &AcceptOrRejectGenericDialog::FillImages);

// An empty string counts as blank because all_of is true for an empty range; " \t" is blank too, "
// a" is not. The character is taken as unsigned because isspace is undefined for negative values,
// which bytes of non-ASCII text can have.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The handle is passed by reference so that a found text is kept for later calls. A search that
// finds nothing is repeated on the next call, and the result is null until one succeeds.
engine::ui::Text* TextOf(engine::Handle<engine::ui::Text>& text, const engine::Handle<engine::ui::Button>& button) {
    if (!text && button) {
        text = button->GetComponentInChildren<engine::ui::Text>(true);
    }
    return text.Get();
}

// The button's click runs exactly this action (nothing when there is none).
void Rebind(engine::ui::Button* button, std::function<void()> action, bool hide) {
    if (!button) {
        return;
    }
    // Drops the listener of the previous question; without this one press would run the old action
    // as well as the new one.
    button->onClick.Clear();
    button->onClick.Add([action = std::move(action)] {
        // Calling an empty std::function throws, so a context without a callback must be caught
        // here.
        if (action) {
            action();
        }
    });
    // Set in both directions, so a button hidden by one question comes back for the next one that
    // does not hide it.
    button->gameObject()->SetActive(!hide);
}

// The caption is written on every Show, even when it is not changed, because the label may still
// hold the caption of an earlier question. A requested change to an empty string gives an empty
// caption.
void ShowButtonText(engine::ui::Text* text, bool change, const std::string& value, const std::string& authored) {
    if (text) {
        text->SetText(change ? value : authored);
    }
}

} // namespace

void AcceptOrRejectGenericDialog::Awake() {
    BaseUIScreen::Awake();
    TakeAuthoredTexts();
}

// Each flag is set only once a text was found, so the call can be repeated until both are
// captured. After that the label is not read again, since it may by then hold a caller's caption.
void AcceptOrRejectGenericDialog::TakeAuthoredTexts() {
    if (!authoredAcceptTaken_) {
        if (engine::ui::Text* t = AcceptText()) {
            authoredAcceptText_ = t->text;
            authoredAcceptTaken_ = true;
        }
    }
    if (!authoredRejectTaken_) {
        if (engine::ui::Text* t = RejectText()) {
            authoredRejectText_ = t->text;
            authoredRejectTaken_ = true;
        }
    }
}

engine::ui::Text* AcceptOrRejectGenericDialog::AcceptText() { return TextOf(acceptButtonText, acceptButton); }

engine::ui::Text* AcceptOrRejectGenericDialog::RejectText() { return TextOf(rejectButtonText, rejectButton); }

void AcceptOrRejectGenericDialog::SetContext(const Context& record) { context = record; }

void AcceptOrRejectGenericDialog::Show() {
    BaseUIScreen::Show();
    // Undoes a swap left by the previous question. A caller that wants swapped sprites therefore
    // has to call SwapButtonsSprites after Show, not before.
    ResetButtonsSprites();
    // What this question is; later changes to context wait for the next Show.
    Context shown = context;
    if (messageLabel) {
        messageLabel->SetText(IsBlank(shown.Message) ? std::string() : shown.Message);
    }
    // Moving the callbacks out empties only the local copy; context keeps its own, so a second
    // Show without a new context still has them.
    Rebind(acceptButton.Get(), std::move(shown.OnAccept), shown.HideAcceptButton);
    Rebind(rejectButton.Get(), std::move(shown.OnReject), shown.HideRejectButton);
    // Buttons found only now (their object was created inactive) still give their authored text.
    TakeAuthoredTexts();
    // Must come after the capture above: on a first Show the caller's caption would otherwise be
    // remembered as the authored one.
    ShowButtonText(AcceptText(), shown.ChangeAcceptButtonText, shown.AcceptButtonText, authoredAcceptText_);
    ShowButtonText(RejectText(), shown.ChangeRejectButtonText, shown.RejectButtonText, authoredRejectText_);
}

void AcceptOrRejectGenericDialog::ResetButtonsSprites() {
    if (acceptButtonImage) {
        acceptButtonImage->sprite = defaultAcceptButtonSprite;
    }
    if (rejectButtonImage) {
        rejectButtonImage->sprite = defaultRejectButtonSprite;
    }
}

// Assigns from the two default fields instead of exchanging the current sprites, so calling it
// twice gives the same result as calling it once.
void AcceptOrRejectGenericDialog::SwapButtonsSprites() {
    if (acceptButtonImage) {
        acceptButtonImage->sprite = defaultRejectButtonSprite;
    }
    if (rejectButtonImage) {
        rejectButtonImage->sprite = defaultAcceptButtonSprite;
    }
}

// An image handle is replaced only when its button is set; without the button the existing image
// stays.
void AcceptOrRejectGenericDialog::FillImages() {
    if (acceptButton) {
        acceptButtonImage = acceptButton->GetComponentInChildren<engine::ui::Image>(true);
    }
    if (rejectButton) {
        rejectButtonImage = rejectButton->GetComponentInChildren<engine::ui::Image>(true);
    }
}

} // namespace shopfloor
