/*
 * Connects the consent panel's buttons to handlers that show or hide a window, quit the game or
 * open the agreement page. Awake makes the connections, and a handler that changes visibility
 * touches one object only, so the document windows open and close independently of the consent
 * panel.
 */
#include "host/OtherPP.h"

#include "host/HostSettings.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/Time.h"
#include "platform/system/Browser.h"
#include "ui/ScreenSupport.h"

namespace hg {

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
    // Two buttons share each closing handler: YSZCBtn and CloseYSZ shut the first document window,
    // QDBtn and CloseQD the second.
    Bind(YSZCBtn, this, &OtherPP::ClosePrivacyWindow);
    Bind(CloseYSZ, this, &OtherPP::ClosePrivacyWindow);
    Bind(QDBtn, this, &OtherPP::CloseSecondWindow);
    Bind(CloseQD, this, &OtherPP::CloseSecondWindow);
    Bind(yesButton, this, &OtherPP::YesButon);
    Bind(noButton, this, &OtherPP::NoButon);
    Bind(agreementButton, this, &OtherPP::OnAgreement);
    Bind(privacyButton, this, &OtherPP::OnPrivacy);
    Bind(qdButton, this, &OtherPP::OnQD);
}

void OtherPP::ClosePrivacyWindow() {
    SetActive(YSZCWindows, false);
}

void OtherPP::CloseSecondWindow() {
    SetActive(QDWindows, false);
}

void OtherPP::YesButon() {
    SetActive(PrivacyPanel, false);
}

void OtherPP::NoButon() {
    Application::Quit();
}

void OtherPP::OnAgreement() {
    // The address is fetched at the press through the cached settings, so this may be the call
    // that first reads the file.
    Browser::OpenURL(HostSettings::Current().agreementAddress);
}

void OtherPP::OnPrivacy() {
    // PrivacyPanel is left as it is, so closing the document brings the player back to a consent
    // question that is still open.
    SetActive(YSZCWindows, true);
}

void OtherPP::OnQD() {
    SetActive(QDWindows, true);
}

}  // namespace hg
