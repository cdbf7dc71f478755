#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;

// The bridge to the host application (the Android activity): each operation calls one host
// method by name, or answers locally in test mode and where there is no host. Every scene that
// needs the bridge holds one; the first live one is the bridge every caller uses.
class Constant final : public Component {
  public:
    // The bridge in use; a later Constant does not replace a live one. When the bridge's scene
    // has gone, the next live Constant takes over.
    static Constant* instance();

    // Test mode: no host call is made, and the answers are fixed.
    bool isTest = true;
    int32_t nStatus = 0;
    bool bAdProj = true;
    bool bReward = true;
    int32_t nPlan = 0;
    std::string sChannel = "xiaomi";
    int32_t nAge = 8;
    // The callback of the pending rewarded video: a new request replaces it, and it stays
    // until then, so every further reward runs it again.
    Event<> rewardEvent;

    static void Describe(FieldTable<Constant>& fields);

    void openVideo(std::function<void()> call);
    bool getReward();
    std::string getChannel();
    int32_t getAge();
    std::string getRuanZhu();
    int32_t getStatus();
    bool getAdProj();
    int32_t getPlan();
    void moreGame();
    void clickYS();
    void clickKF();
    void exit();
    void changeState(int32_t num);
    void showTip(const std::string& s);
    void wuchu();
    void openNativeIcon() {}
    void closeNativeIcon() {}

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    // Host calls go out only outside test mode and inside a host application.
    bool CallsHost() const;
    template <class T>
    T Answer(std::string_view method, T& field, T testAnswer) const;

    static inline Ref<Constant> instance_;
};

}  // namespace hg
