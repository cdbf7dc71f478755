#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Loaded.h"
#include "platform/host/HostActivity.h"

struct JavaVM_;
using JavaVM = JavaVM_;

namespace hg {

// Where the host's activity and its messages are found on the Java side. On Android the
// player class keeps the current activity in a static field, and a bridge class declares the
// native method the host calls to send a message to a scene object:
//     static native void sendMessage(String objectName, String method, String argument);
struct JniHostClasses {
    std::string playerClass = "org/huegates/HostPlayer";
    std::string activityField = "currentActivity";
    std::string activityType = "Landroid/app/Activity;";
    std::string bridgeClass = "org/huegates/HostBridge";
};

// The host activity through JNI. Each call looks the activity up afresh (the player's current
// activity), finds the method by its name and by the signature that the arguments and the
// expected result give ("getAge" expecting an int is "()I", "openDialog" with two strings is
// "(Ljava/lang/String;Ljava/lang/String;)V"), and calls it on the calling thread, which must be
// the main thread. A missing class, field or method, or an exception the host throws, is
// logged and answers nothing: the caller then uses its own default.
//
// Messages the host sends through the bridge class's native sendMessage (from any of its
// threads) go to HostActivity::SendMessage, which delivers them on the main thread at the next
// frame. While it lives it is the backend of HostActivity.
class JniHost final : public HostBackend {
  public:
    // Registers sendMessage on the bridge class; nullptr (logged) when it cannot.
    static std::unique_ptr<JniHost> Attach(JavaVM* vm, JniHostClasses classes);
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    HostAnswer Call(std::string_view method, std::span<const HostArgument> args,
                    HostResult result) override;
    bool IsHostApplication() const override { return true; }

    // The JNI signature of a call: "(" each argument ")" result.
    static std::string Signature(std::span<const HostArgument> args, HostResult result);

  private:
    JniHost(JavaVM* vm, JniHostClasses classes);

    JavaVM* vm_;
    JniHostClasses classes_;
};

// A JVM started inside this process, for running the host side on a desktop (tests). Only one
// JVM can ever be created in a process, so the first one lives until the process ends.
class DesktopJvm final {
  public:
    // Starts the JVM with that class path, or returns the one already started; the reason in
    // `error` when there is no JVM to load.
    static Loaded<JavaVM*> Start(const std::string& classPath);
};

}  // namespace hg
