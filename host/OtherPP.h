#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class Button;
class GameObject;
class Text;

// The privacy-consent panel and its two document windows (the privacy policy and a second
// document). Nothing about the answer is stored: the panel shows whenever its object is active
// when the scene starts.
class OtherPP final : public Component {
  public:
    Ref<GameObject> PrivacyPanel;
    Ref<GameObject> YSZCWindows;
    Ref<Button> YSZCBtn;
    Ref<Button> CloseYSZ;
    Ref<GameObject> QDWindows;
    Ref<Button> QDBtn;
    Ref<Button> CloseQD;
    Ref<Text> YsWord;
    // Designer bindings of the consent panel's own buttons (yes, no, agreement, privacy, the
    // second document); the rules leave their binding to the scene.
    Ref<Button> yesButton;
    Ref<Button> noButton;
    Ref<Button> agreementButton;
    Ref<Button> privacyButton;
    Ref<Button> qdButton;

    static void Describe(FieldTable<OtherPP>& fields);

    // Consent given: only hides the panel.
    void YesButon();
    // No consent: the application quits.
    void NoButon();
    // Opens the user agreement's web page (the address from the game's settings, never any
    // other) in the system browser.
    void OnAgreement();
    void OnPrivacy();
    void OnQD();

  protected:
    void Awake() override;

  private:
    void ClosePrivacyWindow();
    void CloseSecondWindow();
};

}  // namespace hg
