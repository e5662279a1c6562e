/*
 * Drives a text field with taps for focus and with SubmitText and SubmitKey on the event system
 * for typing, while two listeners record what the field announces. FieldScene builds the field and
 * collects text changes in Changes and finished edits in Ends, so the tests can compare events as
 * well as text. Typing, keys and SetText act at once, while the caret and a cleared Interactable
 * are checked after a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace aha::ui {
namespace {

using test::UiScene;

struct FieldRig {
    GameObject* Object = nullptr;
    InputField* Field = nullptr;
    Text* Shown = nullptr;
    Text* Placeholder = nullptr;
    // Holds the whole text after a change, not the piece typed: "Ad" followed by "a" records "Ad",
    // "Ada".
    std::vector<std::string> Changes;
    std::vector<std::string> Ends;
};

// Outlives the scene: tearing the World down ends a running edit, whose listener writes here.
struct FieldRecord {
    // Bases are destroyed in reverse order, so FieldRecord must stay ahead of UiScene in
    // FieldScene's base list; a plain member of FieldScene would be gone before the World.
    FieldRig rig;
};

// A field with its own background image, a text child and a placeholder child, and an image
// elsewhere on the screen to press on.
struct FieldScene : FieldRecord, UiScene {
    FieldScene() {
        GameObject& elsewhere =
            Rect("elsewhere", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -600}, {300, 100}});
        elsewhere.AddComponent<Image>();
        Away = Centre(elsewhere);

        rig.Object =
            &Rect("field", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {600, 100}});
        rig.Object->AddComponent<Image>();
        // Anchors at {0, 0} and {1, 1} with no extra size stretch both texts over the field, so
        // the centre that Focus taps lies inside them as well as inside the field's image.
        GameObject& text = Rect("Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, rig.Object);
        rig.Shown = &text.AddComponent<Text>();
        GameObject& hint =
            Rect("Placeholder", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, rig.Object);
        rig.Placeholder = &hint.AddComponent<Text>();
        rig.Placeholder->Value = "Your name";
        rig.Field = &rig.Object->AddComponent<InputField>();
        rig.Field->TextComponent = rig.Shown;
        rig.Field->Placeholder = rig.Placeholder;
        rig.Field->CaretBlinkRate = 0;  // caret steadily on while focused
        rig.Field->OnValueChanged.AddListener(
            [this](const std::string& s) { rig.Changes.push_back(s); });
        rig.Field->OnEndEdit.AddListener([this](const std::string& s) { rig.Ends.push_back(s); });
        Frame();
    }
    void Focus() { Tap(Centre(*rig.Object)); }

    Vec2 Away;
};

TEST(InputField, ClickFocusesAndTypedTextGoesIn) {
    FieldScene s;
    EXPECT_FALSE(s.rig.Field->IsFocused());
    s.events->SubmitText("ignored");  // nothing has focus yet
    EXPECT_EQ(s.rig.Field->Text(), "");

    s.Focus();
    EXPECT_TRUE(s.rig.Field->IsFocused());
    EXPECT_TRUE(s.events->WantsTextInput());
    s.events->SubmitText("Ad");
    s.events->SubmitText("a");
    EXPECT_EQ(s.rig.Field->Text(), "Ada");
    EXPECT_EQ(s.rig.Changes, (std::vector<std::string>{"Ad", "Ada"}));
    s.Frame();
    EXPECT_EQ(s.rig.Shown->Value, "Ada|");
}

TEST(InputField, BackspaceRemovesAWholeCharacter) {
    FieldScene s;
    s.Focus();
    // Three bytes, two characters: the first Backspace must take both bytes of the é, or a broken
    // \xC3 would stay behind.
    s.events->SubmitText("n\xC3\xA9");  // "né"
    s.events->SubmitKey(UiKey::Backspace);
    EXPECT_EQ(s.rig.Field->Text(), "n");
    s.events->SubmitKey(UiKey::Backspace);
    s.events->SubmitKey(UiKey::Backspace);  // on an empty text: no change, no event
    EXPECT_EQ(s.rig.Field->Text(), "");
    EXPECT_EQ(s.rig.Changes, (std::vector<std::string>{"n\xC3\xA9", "n", ""}));
}

TEST(InputField, CharacterLimitCountsCharactersNotBytes) {
    FieldScene s;
    s.rig.Field->CharacterLimit = 3;
    s.Focus();
    // The literal is split because a hex escape swallows the hex digits that follow it: \xB1bc
    // would be read as one escape. Four characters in five bytes go in and three remain, four
    // bytes long; a limit on bytes would have stopped after the ñ.
    s.events->SubmitText(
        "a\xC3\xB1"
        "bc");  // "añbc"
    EXPECT_EQ(s.rig.Field->Text(),
              "a\xC3\xB1"
              "b");
    s.events->SubmitText("d");  // full: ignored, no event
    EXPECT_EQ(s.rig.Changes.size(), 1u);
    s.rig.Field->SetText("wxyz");
    EXPECT_EQ(s.rig.Field->Text(), "wxy");
}

TEST(InputField, ControlCharactersAndBrokenBytesAreDropped) {
    FieldScene s;
    s.Focus();
    // \xFF can't occur in UTF-8, so it goes the same way as newline, tab and \x01, while the
    // letters around them stay.
    s.events->SubmitText(
        "a\nb\t\x01"
        "c\xFF");
    EXPECT_EQ(s.rig.Field->Text(), "abc");
}

TEST(InputField, EnterEndsTheEditOnce) {
    FieldScene s;
    s.Focus();
    s.events->SubmitText("Bo");
    s.events->SubmitKey(UiKey::Enter);
    EXPECT_FALSE(s.rig.Field->IsFocused());
    EXPECT_FALSE(s.events->WantsTextInput());
    EXPECT_EQ(s.rig.Ends, (std::vector<std::string>{"Bo"}));
    s.events->SubmitText("x");
    EXPECT_EQ(s.rig.Field->Text(), "Bo");
    s.Tap(s.Away);
    EXPECT_EQ(s.rig.Ends.size(), 1u) << "no second end without a second edit";
    s.Frame();
    EXPECT_EQ(s.rig.Shown->Value, "Bo") << "no caret once the edit ends";
}

TEST(InputField, PressingElsewhereEndsTheEdit) {
    FieldScene s;
    s.Focus();
    s.events->SubmitText("Cy");
    // Only the press is sent here: the edit ends then, without waiting for the release.
    s.Press(s.Away);
    EXPECT_FALSE(s.rig.Field->IsFocused());
    EXPECT_EQ(s.rig.Ends, (std::vector<std::string>{"Cy"}));
    s.Release(s.Away);

    // Pressing the field itself again keeps the focus.
    s.Focus();
    s.Focus();
    EXPECT_TRUE(s.rig.Field->IsFocused());
    EXPECT_EQ(s.rig.Ends.size(), 1u);
}

TEST(InputField, PlaceholderShowsOnlyWhileEmptyAndNotFocused) {
    FieldScene s;
    EXPECT_TRUE(s.rig.Placeholder->Enabled());
    s.Focus();
    EXPECT_FALSE(s.rig.Placeholder->Enabled());
    s.events->SubmitKey(UiKey::Enter);
    EXPECT_TRUE(s.rig.Placeholder->Enabled());
    // SetText works without focus, and the placeholder and the shown text follow before the next
    // frame.
    s.rig.Field->SetText("Di");
    EXPECT_FALSE(s.rig.Placeholder->Enabled());
    EXPECT_EQ(s.rig.Shown->Value, "Di");
}

TEST(InputField, SetTextAnnouncesOnlyRealChanges) {
    FieldScene s;
    s.rig.Field->SetText("Ed");
    s.rig.Field->SetText("Ed");
    EXPECT_EQ(s.rig.Changes, (std::vector<std::string>{"Ed"}));
}

TEST(InputField, SwitchingTheFieldOffMidEditEndsIt) {
    FieldScene s;
    s.Focus();
    s.events->SubmitText("Flo");
    // Deactivation ends the edit inside the SetActive call, still delivers the text typed so far
    // and clears the selection.
    s.rig.Object->SetActive(false);
    EXPECT_FALSE(s.rig.Field->IsFocused());
    EXPECT_EQ(s.events->Selected(), nullptr);
    EXPECT_EQ(s.rig.Ends, (std::vector<std::string>{"Flo"}));

    s.rig.Object->SetActive(true);
    s.Focus();
    // Interactable is a plain field, so the focus is dropped on the next frame rather than at the
    // assignment.
    s.rig.Field->Interactable = false;
    s.Frame();
    EXPECT_FALSE(s.rig.Field->IsFocused());
    s.Focus();
    EXPECT_FALSE(s.rig.Field->IsFocused()) << "a field that is not interactable takes no focus";
}

}  // namespace
}  // namespace aha::ui
