#include "host/Constant.h"

#include "host/HostSettings.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/HostActivity.h"
#include "platform/system/Browser.h"

namespace hg {
namespace {

std::string Show(bool value) {
    return value ? "True" : "False";
}

// The overloads differ in the fallback's type, which lets the Answer template reach the matching
// host call: a bool field leads to CallBool, an int32_t to CallInt, a string to CallString. A
// field of another type needs its own overload.
bool AskHost(std::string_view method, bool fallback) {
    return HostActivity::CallBool(method, fallback);
}
int32_t AskHost(std::string_view method, int32_t fallback) {
    return HostActivity::CallInt(method, fallback);
}
std::string AskHost(std::string_view method, const std::string& fallback) {
    return HostActivity::CallString(method, fallback);
}

}  // namespace

Constant* Constant::instance() {
    // The slot can be empty because its holder was destroyed or because no Constant has run Awake
    // yet; the search covers both, and what it finds is kept for later calls.
    if (!instance_) {
        if (Constant* live = Engine::Get().FindComponent<Constant>()) instance_ = live;
    }
    return instance_.Get();
}

void Constant::Describe(FieldTable<Constant>& fields) {
    fields.Add("isTest", &Constant::isTest);
    fields.Add("nStatus", &Constant::nStatus);
    fields.Add("bAdProj", &Constant::bAdProj);
    fields.Add("bReward", &Constant::bReward);
    fields.Add("nPlan", &Constant::nPlan);
    fields.Add("sChannel", &Constant::sChannel);
    fields.Add("nAge", &Constant::nAge);
}

void Constant::Awake() {
    Log::Info("Constant Start");
    if (!instance_) instance_ = this;
}

void Constant::OnDestroy() {
    // Only the holder empties the slot, so destroying a duplicate leaves the bridge in use.
    if (instance_.Get() == this) instance_.Reset();
}

bool Constant::CallsHost() const {
    return !isTest && HostActivity::IsHostApplication();
}

void Constant::openVideo(std::function<void()> call) {
    Log::Info("openVideo");
    // Without the clearing, a reward would also run the callbacks of earlier requests. The new
    // callback is subscribed before the branch below because, with no host call to make, the event
    // is invoked right there, before openVideo returns.
    rewardEvent.Clear();
    rewardEvent.Subscribe(std::move(call));
    if (CallsHost()) {
        HostActivity::Call("openVideo");
    } else {
        rewardEvent.Invoke();
    }
}

// A getter's answer: fixed in test mode, the field off the host, the host's (kept in the field)
// inside it.
template <class T>
T Constant::Answer(std::string_view method, T& field, T testAnswer) const {
    if (isTest) return testAnswer;
    // The field's present value goes along as the fallback and the reply then replaces it, so the
    // next question starts from the last reply. The test answer above leaves the field untouched.
    if (CallsHost()) field = AskHost(method, field);
    return field;
}

bool Constant::getReward() {
    // The line is written before the question is put, so it shows the value held so far and not
    // the answer: in test mode it can print True while the method returns false.
    Log::Info("getReward：" + Show(bReward));
    return Answer("getReward", bReward, false);
}

std::string Constant::getChannel() {
    Log::Info("getChannel：" + sChannel);
    return Answer("getChannel", sChannel, std::string("none"));
}

int32_t Constant::getAge() {
    Log::Info("getAge：" + std::to_string(nAge));
    return Answer("getAge", nAge, 18);
}

// Not kept in a field: off the host the name is the game's own setting.
std::string Constant::getRuanZhu() {
    Log::Info("getRuanZhu");
    if (isTest) return "";
    if (CallsHost()) return AskHost("getRuanZhu", std::string());
    return HostSettings::Current().rightsHolder;
}

int32_t Constant::getStatus() {
    Log::Info("getStatus" + std::to_string(nStatus));
    return Answer("getStatus", nStatus, 0);
}

bool Constant::getAdProj() {
    Log::Info("getAdProj" + Show(bAdProj));
    return Answer("getAdProj", bAdProj, false);
}

int32_t Constant::getPlan() {
    Log::Info("getPlan" + std::to_string(nPlan));
    return Answer("getPlan", nPlan, 0);
}

void Constant::moreGame() {
    Log::Info("moreGame");
    if (CallsHost()) HostActivity::Call("moreGame");
}

// Where no host shows the privacy terms (the desktop, a browser tab), the agreement page opens
// in the browser, as the consent dialog's agreement link does.
void Constant::clickYS() {
    if (isTest) return;
    Log::Info("clickYS");
    if (CallsHost()) {
        HostActivity::Call("clickYS");
    } else {
        Browser::OpenURL(HostSettings::Current().agreementAddress);
    }
}

void Constant::clickKF() {
    if (isTest) return;
    Log::Info("clickKF");
    if (CallsHost()) {
        HostActivity::Call("openDialog", "客服邮箱",
                           HostSettings::Current().customerServiceAddress);
    }
}

// Where the game runs with no host to close it (the desktop), the exit button still has to
// leave the game, so it quits as test mode does.
void Constant::exit() {
    Log::Info("exit");
    if (CallsHost()) {
        HostActivity::Call("exit");
    } else {
        Application::Quit();
    }
}

void Constant::changeState(int32_t num) {
    Log::Info("changeState" + std::to_string(num));
    if (CallsHost()) HostActivity::Call("changeState", num);
}

void Constant::showTip(const std::string& s) {
    if (isTest) return;
    Log::Info("showTip：" + s);
    if (CallsHost()) HostActivity::Call("showTip", s);
}

void Constant::wuchu() {
    if (isTest) return;
    Log::Info("wuchu");
    if (CallsHost()) HostActivity::Call("wuchu");
}

}  // namespace hg
