/*
 * Presents a before and an after picture, first as a timed reveal and then as a cross-fade the
 * player can switch back and forth. Show puts all parts into their starting state and builds the
 * reveal, whose last callback makes the buttons usable. ChangePicture runs its own shorter
 * sequence, and currentAfterPicture tells it which way to fade. The context owns the sprites while
 * the images hold plain pointers to them, so it must be filled before Show and is emptied only in
 * OnHidden.
 */
#include "designer/AfterPhotoScreen.h"

#include "engine/content/Registration.h"
#include "engine/content/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTweens.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<AfterPhotoScreen>("AfterPhotoScreen")
                              .Base<BaseUIScreen>()
                              .Field("background", &AfterPhotoScreen::background)
                              .Field("pictureGroup", &AfterPhotoScreen::pictureGroup)
                              .Field("pictureBeforeImage", &AfterPhotoScreen::pictureBeforeImage)
                              .Field("pictureAfterImage", &AfterPhotoScreen::pictureAfterImage)
                              .Field("beforeText", &AfterPhotoScreen::beforeText)
                              .Field("afterText", &AfterPhotoScreen::afterText)
                              .Field("prevButton", &AfterPhotoScreen::prevButton)
                              .Field("doneButton", &AfterPhotoScreen::doneButton)
                              .Method("ChangePicture", &AfterPhotoScreen::ChangePicture)
                              .Method("OnOkClick", &AfterPhotoScreen::OnOkClick);

void SetAlpha(engine::ui::Graphic* graphic, float alpha) {
    if (graphic) {
        graphic->color.a = alpha;
    }
}

void SetAlpha(engine::ui::CanvasGroup* group, float alpha) {
    if (group) {
        group->alpha = alpha;
    }
}

void SetGroupInteractable(engine::ui::CanvasGroup* group, bool value) {
    if (group) {
        group->interactable = value;
    }
}

// Appended as the first tween of a step, or joined to it; a missing part adds nothing.
template <class Part>
void Add(engine::Sequence& sequence, Part* part, float alpha, bool& first) {
    if (!part) {
        return;
    }
    engine::Tween fade = engine::ui::Fade(part, alpha, AfterPhotoScreen::FadeSeconds);
    // The flag is shared by the calls of one step, so the first part that exists opens the step
    // and the later ones run alongside it. Without an after picture, for instance, the before text
    // opens the cross-fade.
    if (first) {
        sequence.Append(fade);
        first = false;
    } else {
        sequence.Join(fade);
    }
}
} // namespace

std::shared_ptr<engine::Sprite> AfterPhotoScreen::MakeSprite(const engine::Texture2D& picture) {
    auto sprite = std::make_shared<engine::Sprite>();
    // Only the name and the size are taken over; the sprite holds no pixels and no reference to
    // the texture.
    sprite->path = picture.name;
    sprite->width = picture.width();
    sprite->height = picture.height();
    return sprite;
}

void AfterPhotoScreen::Show() {
    BaseUIScreen::Show();
    if (pictureBeforeImage) {
        // A plain pointer: the context's shared pointer has to keep the sprite alive for as long
        // as the image shows it.
        pictureBeforeImage->sprite = context.BeforePicture.get();
    }
    if (pictureAfterImage) {
        pictureAfterImage->sprite = context.AfterPicture.get();
    }
    // Both sequences are stopped before the starting values are written, or a fade still running
    // from an earlier showing could overwrite them.
    StopChangePicture();
    showSequence_.Kill();

    SetAlpha(pictureBeforeImage.Get(), 1.0f);
    SetAlpha(pictureAfterImage.Get(), 0.0f);
    SetAlpha(background.Get(), 0.0f);
    if (pictureGroup) {
        pictureGroup->transform()->SetLocalScale(glm::vec3(0.0f));
    }
    SetAlpha(pictureGroup.Get(), 0.0f);
    SetGroupInteractable(pictureGroup.Get(), false);
    SetAlpha(beforeText.Get(), 1.0f);
    SetAlpha(afterText.Get(), 0.0f);
    SetAlpha(prevButton.Get(), 0.0f);
    // Not tappable until it has faded in, like the done button.
    SetGroupInteractable(prevButton.Get(), false);
    SetAlpha(doneButton.Get(), 0.0f);
    SetGroupInteractable(doneButton.Get(), false);
    // Names the picture the reveal ends on, not the one visible now, so the first ChangePicture
    // fades back to the before picture.
    currentAfterPicture = true;

    // The reveal has four fade steps: background, picture group, cross-fade to the after picture,
    // and buttons. A pause follows the second and the third, so with all parts present it lasts 4
    // * FadeSeconds + 2 * PauseSeconds.
    engine::Sequence sequence = engine::Sequence::Create();
    bool first = true;
    Add(sequence, background.Get(), 1.0f, first);
    // Setting the flag again opens a new step; without it the next part would join the
    // background's fade.
    first = true;
    if (pictureGroup) {
        // The group grows from 0 to full size while it fades in; the fade added next joins this
        // tween.
        sequence.Append(engine::Tween::Scale(pictureGroup->transform(), 1.0f, FadeSeconds));
        first = false;
    }
    Add(sequence, pictureGroup.Get(), 1.0f, first);
    sequence.AppendInterval(PauseSeconds);
    first = true;
    Add(sequence, pictureAfterImage.Get(), 1.0f, first);
    Add(sequence, beforeText.Get(), 0.0f, first);
    Add(sequence, afterText.Get(), 1.0f, first);
    sequence.AppendInterval(PauseSeconds);
    first = true;
    Add(sequence, prevButton.Get(), 1.0f, first);
    Add(sequence, doneButton.Get(), 1.0f, first);
    // Both buttons end their fade together.
    const engine::Handle<AfterPhotoScreen> self(this);
    sequence.AppendCallback([self] {
        // The handle is resolved when the callback runs, so a screen that no longer exists is
        // skipped.
        if (AfterPhotoScreen* screen = self.Get()) {
            SetGroupInteractable(screen->pictureGroup.Get(), true);
            SetGroupInteractable(screen->prevButton.Get(), true);
            SetGroupInteractable(screen->doneButton.Get(), true);
        }
    });
    showSequence_ = sequence;
}

void AfterPhotoScreen::Hide() {
    // The sprites stay on the images here; OnHidden takes them off.
    BaseUIScreen::Hide();
    StopChangePicture();
}

void AfterPhotoScreen::OnHidden() {
    // The images let go of their pointers before the context releases the sprites, since its
    // reference may be the last one.
    if (pictureBeforeImage) {
        pictureBeforeImage->sprite = nullptr;
    }
    if (pictureAfterImage) {
        pictureAfterImage->sprite = nullptr;
    }
    // The sprites go; the pictures themselves stay with the order.
    context.BeforePicture.reset();
    context.AfterPicture.reset();
}

void AfterPhotoScreen::ChangePicture() {
    StopChangePicture();
    // The button is out of use during the fade and comes back in the closing callback.
    SetGroupInteractable(prevButton.Get(), false);
    // Target alphas: with the after picture showing, before is 1 and after is 0; on the next call
    // they are swapped. Each text fades with its picture.
    const float before = currentAfterPicture ? 1.0f : 0.0f;
    const float after = 1.0f - before;
    engine::Sequence sequence = engine::Sequence::Create();
    bool first = true;
    Add(sequence, pictureBeforeImage.Get(), before, first);
    Add(sequence, beforeText.Get(), before, first);
    Add(sequence, pictureAfterImage.Get(), after, first);
    Add(sequence, afterText.Get(), after, first);
    const engine::Handle<AfterPhotoScreen> self(this);
    sequence.AppendCallback([self] {
        if (AfterPhotoScreen* screen = self.Get()) {
            SetGroupInteractable(screen->prevButton.Get(), true);
        }
    });
    changePictureSequence = sequence;
    // Flipped as the fade starts, so the flag already names the picture being faded in.
    currentAfterPicture = !currentAfterPicture;
}

void AfterPhotoScreen::OnOkClick() {
    if (context.DoOkClick) {
        // Runs a copy because the action may replace the context, which would destroy the stored
        // function while it is executing.
        std::function<void()> action = context.DoOkClick;
        action();
    }
}

void AfterPhotoScreen::StopChangePicture() { changePictureSequence.Kill(); }

void AfterPhotoScreen::OnDestroy() {
    // Both sequences hold tweens on this screen's parts, so they are stopped before the base class
    // tears down.
    changePictureSequence.Kill();
    showSequence_.Kill();
    BaseUIScreen::OnDestroy();
}

} // namespace shopfloor
