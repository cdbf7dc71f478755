#include "host/Constant.h"

#include "host/HostSettings.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/HostActivity.h"

namespace hg {
namespace {

std::string Show(bool value) {
    return value ? "True" : "False";
}

}  // namespace

Constant* Constant::instance() {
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
    if (instance_.Get() == this) instance_.Reset();
}

bool Constant::CallsHost() const {
    return !isTest && HostActivity::IsHostApplication();
}

void Constant::openVideo(std::function<void()> call) {
    Log::Info("openVideo");
    rewardEvent.Clear();
    rewardEvent.Subscribe(std::move(call));
    if (CallsHost()) {
        HostActivity::Call("openVideo");
    } else {
        rewardEvent.Invoke();
    }
}

bool Constant::getReward() {
    Log::Info("getReward：" + Show(bReward));
    if (isTest) return false;
    if (CallsHost()) bReward = HostActivity::CallBool("getReward", bReward);
    return bReward;
}

std::string Constant::getChannel() {
    Log::Info("getChannel：" + sChannel);
    if (isTest) return "none";
    if (CallsHost()) sChannel = HostActivity::CallString("getChannel", sChannel);
    return sChannel;
}

int32_t Constant::getAge() {
    Log::Info("getAge：" + std::to_string(nAge));
    if (isTest) return 18;
    if (CallsHost()) nAge = HostActivity::CallInt("getAge", nAge);
    return nAge;
}

std::string Constant::getRuanZhu() {
    Log::Info("getRuanZhu");
    if (isTest) return "";
    if (CallsHost()) return HostActivity::CallString("getRuanZhu", "");
    return HostSettings::Current().rightsHolder;
}

int32_t Constant::getStatus() {
    Log::Info("getStatus" + std::to_string(nStatus));
    if (isTest) return 0;
    if (CallsHost()) nStatus = HostActivity::CallInt("getStatus", nStatus);
    return nStatus;
}

bool Constant::getAdProj() {
    Log::Info("getAdProj" + Show(bAdProj));
    if (isTest) return false;
    if (CallsHost()) bAdProj = HostActivity::CallBool("getAdProj", bAdProj);
    return bAdProj;
}

int32_t Constant::getPlan() {
    Log::Info("getPlan" + std::to_string(nPlan));
    if (isTest) return 0;
    if (CallsHost()) nPlan = HostActivity::CallInt("getPlan", nPlan);
    return nPlan;
}

void Constant::moreGame() {
    Log::Info("moreGame");
    if (CallsHost()) HostActivity::Call("moreGame");
}

void Constant::clickYS() {
    if (isTest) return;
    Log::Info("clickYS");
    if (CallsHost()) HostActivity::Call("clickYS");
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
