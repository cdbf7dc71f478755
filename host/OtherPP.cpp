#include "host/OtherPP.h"

#include <functional>

#include "host/HostSettings.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/system/Browser.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace hg {
namespace {

void Bind(const Ref<Button>& button, std::function<void()> press) {
    if (Button* target = button.Get()) target->onClick.Subscribe(std::move(press));
}

void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* target = object.Get()) target->SetActive(active);
}

}  // namespace

void OtherPP::Describe(FieldTable<OtherPP>& fields) {
    fields.Add("PrivacyPanel", &OtherPP::PrivacyPanel);
    fields.Add("YSZCWindows", &OtherPP::YSZCWindows);
    fields.Add("YSZCBtn", &OtherPP::YSZCBtn);
    fields.Add("CloseYSZ", &OtherPP::CloseYSZ);
    fields.Add("QDWindows", &OtherPP::QDWindows);
    fields.Add("QDBtn", &OtherPP::QDBtn);
    fields.Add("CloseQD", &OtherPP::CloseQD);
    fields.Add("YsWord", &OtherPP::YsWord);
    fields.Add("yesButton", &OtherPP::yesButton);
    fields.Add("noButton", &OtherPP::noButton);
    fields.Add("agreementButton", &OtherPP::agreementButton);
    fields.Add("privacyButton", &OtherPP::privacyButton);
    fields.Add("qdButton", &OtherPP::qdButton);
}

void OtherPP::Awake() {
    const auto closePolicy = [this] { SetActive(YSZCWindows, false); };
    const auto closeSecond = [this] { SetActive(QDWindows, false); };
    Bind(YSZCBtn, closePolicy);
    Bind(CloseYSZ, closePolicy);
    Bind(QDBtn, closeSecond);
    Bind(CloseQD, closeSecond);
    Bind(yesButton, [this] { YesButon(); });
    Bind(noButton, [this] { NoButon(); });
    Bind(agreementButton, [this] { OnAgreement(); });
    Bind(privacyButton, [this] { OnPrivacy(); });
    Bind(qdButton, [this] { OnQD(); });
}

void OtherPP::YesButon() {
    SetActive(PrivacyPanel, false);
}

void OtherPP::NoButon() {
    Application::Quit();
}

void OtherPP::OnAgreement() {
    Browser::OpenURL(HostSettings::Current().agreementAddress);
}

void OtherPP::OnPrivacy() {
    SetActive(YSZCWindows, true);
}

void OtherPP::OnQD() {
    SetActive(QDWindows, true);
}

}  // namespace hg
