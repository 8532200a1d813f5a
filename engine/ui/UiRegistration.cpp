// The widget components, their authored fields and the methods a scene can bind to.
#include "engine/content/Registration.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {
namespace {

// Registration happens as a side effect of initialising these constants, before anything reads
// them. The lambda returns a bool just so that it can initialise one. Constants in one file
// initialise from top to bottom, which puts the enums ahead of the components and each base ahead
// of the types that name it; keep that order when adding entries.
const bool enums = [] {
    RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                            {"UpperCenter", TextAnchor::UpperCenter},
                                            {"UpperRight", TextAnchor::UpperRight},
                                            {"MiddleLeft", TextAnchor::MiddleLeft},
                                            {"MiddleCenter", TextAnchor::MiddleCenter},
                                            {"MiddleRight", TextAnchor::MiddleRight},
                                            {"LowerLeft", TextAnchor::LowerLeft},
                                            {"LowerCenter", TextAnchor::LowerCenter},
                                            {"LowerRight", TextAnchor::LowerRight}});
    // The registered names are separate strings, so renaming an enumerator in code leaves the name
    // used in content as it was, while changing the string changes what content must say.
    RegisterEnum<Slider::Direction>("SliderDirection", {{"LeftToRight", Slider::Direction::LeftToRight},
                                                        {"RightToLeft", Slider::Direction::RightToLeft},
                                                        {"BottomToTop", Slider::Direction::BottomToTop},
                                                        {"TopToBottom", Slider::Direction::TopToBottom}});
    RegisterEnum<ScrollRect::MovementType>("ScrollMovementType",
                                           {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                            {"Clamped", ScrollRect::MovementType::Clamped}});
    RegisterEnum<GridLayoutGroup::Axis>("GridAxis", {{"Horizontal", GridLayoutGroup::Axis::Horizontal},
                                                     {"Vertical", GridLayoutGroup::Axis::Vertical}});
    RegisterEnum<GridLayoutGroup::Constraint>("GridConstraint",
                                              {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                               {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                               {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
    return true;
}();

const auto rectOffset = RegisterRecord<RectOffset>("RectOffset")
                            .Field("left", &RectOffset::left)
                            .Field("right", &RectOffset::right)
                            .Field("top", &RectOffset::top)
                            .Field("bottom", &RectOffset::bottom);

// These are the stored inputs of the placement. The frame and screen rectangle that drawing and
// the slider work with come from functions of RectTransform and are not listed as fields.
const auto rectTransform = RegisterComponent<RectTransform>("RectTransform")
                               .Field("anchorMin", &RectTransform::anchorMin)
                               .Field("anchorMax", &RectTransform::anchorMax)
                               .Field("pivot", &RectTransform::pivot)
                               .Field("sizeDelta", &RectTransform::sizeDelta)
                               .Field("anchoredPosition", &RectTransform::anchoredPosition);

// When the draw list is built, a nested canvas with overrideSorting is left out of its parent's
// walk and drawn in its own sorting group. Groups with a lower effective order draw first, so they
// lie underneath.
const auto canvas = RegisterComponent<Canvas>("Canvas")
                        .Field("sortingOrder", &Canvas::sortingOrder)
                        .Field("overrideSorting", &Canvas::overrideSorting)
                        .Field("scaleFactor", &Canvas::scaleFactor);
// Registered by name alone, with no fields or methods.
const auto raycaster = RegisterComponent<GraphicRaycaster>("GraphicRaycaster");
// When drawn, alpha multiplies down the hierarchy: a group at 0.5 inside another at 0.5 shows its
// widgets at 0.25, while ignoreParentGroups on the inner one brings them back to 0.5. The
// interactable flag here is apart from the one on Selectable, and a widget needs both to take
// input.
const auto canvasGroup = RegisterComponent<CanvasGroup>("CanvasGroup")
                             .Field("alpha", &CanvasGroup::alpha)
                             .Field("interactable", &CanvasGroup::interactable)
                             .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
                             .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
// Needs no fields because drawing clips to the screen rectangle of the mask's own object,
// intersected with the masks above it.
const auto mask = RegisterComponent<RectMask2D>("RectMask2D");

// Comes before Image and Text, which both name it as their base and so do not list color and
// raycastTarget again.
const auto graphic = RegisterComponent<Graphic>("Graphic")
                         .Field("color", &Graphic::color)
                         .Field("raycastTarget", &Graphic::raycastTarget);
// Drawing caps fillAmount at 1, so 1.5 shows the whole image, and skips the image at 0 or below.
const auto image = RegisterComponent<Image>("Image")
                       .Base<Graphic>()
                       .Field("sprite", &Image::sprite)
                       .Field("fillAmount", &Image::fillAmount);
// The fields bind straight to the members. That is enough for drawing, which compares the text,
// size, colour and flags with those of the last parse and parses again when one differs.
const auto text = RegisterComponent<Text>("Text")
                      .Base<Graphic>()
                      .Field("text", &Text::text)
                      .Field("fontSize", &Text::fontSize)
                      .Field("richText", &Text::richText)
                      .Field("isRightToLeftText", &Text::isRightToLeftText)
                      .Field("upperCase", &Text::upperCase)
                      .Method("SetText", &Text::SetText);

// The pressed state is left out, being runtime state that starts as false.
const auto selectable = RegisterComponent<Selectable>("Selectable").Field("interactable", &Selectable::interactable);
// The authored name onClick binds to onClickCalls, not to the C++ member called onClick, which is
// the event for listeners added in code. Press is bound rather than InvokeClick, so a scene call
// passes the active and interactable checks, and being virtual it reaches a derived button's
// override.
const auto button = RegisterComponent<Button>("Button")
                        .Base<Selectable>()
                        .Field("onClick", &Button::onClickCalls)
                        .Method("Press", &Button::Press);
// Writing the isOn field does not go through Set, so it raises nothing and leaves the other
// toggles of the group alone; Start then applies the value. The bound SetIsOn does go through Set,
// with the group rule and the notification.
const auto toggle = RegisterComponent<Toggle>("Toggle")
                        .Base<Selectable>()
                        .Field("isOn", &Toggle::isOn)
                        .Field("group", &Toggle::group)
                        .Method("SetIsOn", &Toggle::SetIsOn);
// The group has no list of members to author: a toggle joins by pointing its own group field here.
const auto toggleGroup =
    RegisterComponent<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
// The tab's onClick event is not registered, so its listeners are added in code.
const auto tabButton = RegisterComponent<TabButton>("TabButton").Base<Toggle>().Field("page", &TabButton::page);
// The fields write to the members directly, so an authored value is stored as given, without
// clamping, rounding or an event. The bound SetValue does all three: with whole numbers and a
// range of 0 to 10, 2.5 becomes 2 and 12 becomes 10.
const auto slider = RegisterComponent<Slider>("Slider")
                        .Base<Selectable>()
                        .Field("minValue", &Slider::minValue)
                        .Field("maxValue", &Slider::maxValue)
                        .Field("wholeNumbers", &Slider::wholeNumbers)
                        .Field("value", &Slider::value)
                        .Field("direction", &Slider::direction)
                        .Method("SetValue", &Slider::SetValue);
const auto scrollRect = RegisterComponent<ScrollRect>("ScrollRect")
                            .Field("content", &ScrollRect::content)
                            .Field("viewport", &ScrollRect::viewport)
                            .Field("horizontal", &ScrollRect::horizontal)
                            .Field("vertical", &ScrollRect::vertical)
                            .Field("movementType", &ScrollRect::movementType);

const auto layoutElement = RegisterComponent<LayoutElement>("LayoutElement")
                               .Field("ignoreLayout", &LayoutElement::ignoreLayout)
                               .Field("preferredWidth", &LayoutElement::preferredWidth)
                               .Field("preferredHeight", &LayoutElement::preferredHeight);
// Holds what line and grid groups share; both name it as their base below.
const auto layoutGroup = RegisterComponent<LayoutGroup>("LayoutGroup")
                             .Field("padding", &LayoutGroup::padding)
                             .Field("childAlignment", &LayoutGroup::childAlignment);
// The middle layer for the horizontal and vertical groups, which add no fields of their own, so a
// field added here reaches both.
const auto lineGroup = RegisterComponent<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup")
                           .Base<LayoutGroup>()
                           .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
                           .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
                           .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
                           .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
                           .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
const auto horizontal =
    RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup").Base<HorizontalOrVerticalLayoutGroup>();
const auto vertical =
    RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup").Base<HorizontalOrVerticalLayoutGroup>();
// Derives from LayoutGroup directly, so its spacing is a separate member from the line groups'
// field of the same name.
const auto grid = RegisterComponent<GridLayoutGroup>("GridLayoutGroup")
                      .Base<LayoutGroup>()
                      .Field("cellSize", &GridLayoutGroup::cellSize)
                      .Field("spacing", &GridLayoutGroup::spacing)
                      .Field("startAxis", &GridLayoutGroup::startAxis)
                      .Field("constraint", &GridLayoutGroup::constraint)
                      .Field("constraintCount", &GridLayoutGroup::constraintCount);

// The three methods are listed so that authored calls, such as those of a button, can name them.
const auto animatedView = RegisterComponent<AnimatedView>("AnimatedView")
                              .Field("showDuration", &AnimatedView::showDuration)
                              .Field("hideDuration", &AnimatedView::hideDuration)
                              .Field("startHidden", &AnimatedView::startHidden)
                              .Method("Show", &AnimatedView::Show)
                              .Method("Hide", &AnimatedView::Hide)
                              .Method("InstantHide", &AnimatedView::InstantHide);

} // namespace
} // namespace engine::ui
