#pragma once

#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class GameObject;
class Text;

// The health-advice screen every run begins with. On most channels it shows the advice with
// the rights holder's name for 3 seconds; on "none", "overseas" and "hwedu" it moves on at
// once. Either way it sets the language for the channel.
class Health final : public Component {
  public:
    static constexpr const char* kScene = "health";
    static constexpr float kAdviceSeconds = 3;
    // The label before the rights holder's name, from the text table when it has one.
    static constexpr const char* kRightsHolderLabel = "著作权人：";
    static constexpr const char* kRightsHolderKey = "rights_holder";

    // The advice panel; its child "Agency" carries the rights holder's text.
    Ref<GameObject> health;
    std::string NextScene;

    static void Describe(FieldTable<Health>& fields);

    // Run once right after the application's first scene has loaded: any scene other than
    // "health" gives way to it.
    static void Initialize();
    static bool SkipsAdvice(const std::string& channel);
    void DownHealth() const;

  protected:
    void Start() override;
    // The label follows a language switch while the advice shows.
    void Update() override;

  private:
    void ShowAdvice();
    Text* AgencyText() const;

    // The host's answer, asked once when the advice shows.
    std::optional<std::string> rightsHolder_;
};

}  // namespace hg
