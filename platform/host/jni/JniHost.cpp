/*
 * Reaches the host's Java activity through JNI, in both directions. Attach registers the native
 * sendMessage and only then builds a JniHost, which installs itself as the backend of
 * HostActivity. Call finds the thread's environment, the current activity and the method, converts
 * the arguments, invokes, and turns a Java exception into a log line and an empty answer. Text
 * crosses between UTF-8 and UTF-16 by the converters at the top. JNI allows very few calls while
 * an exception is pending, so each failing step clears it before going on.
 */
#include "platform/host/jni/JniHost.h"

#include <jni.h>

#include <cstdint>
#include <mutex>

#include "platform/core/Log.h"

namespace hg {
namespace {

// Java strings are UTF-16; JNI's "UTF" functions speak a modified UTF-8 that differs from
// the real one for characters outside the basic plane, so the texts are converted here.
std::u16string ToUtf16(std::string_view text) {
    // Decodes one character per round; anything malformed becomes U+FFFD instead of failing. For
    // example E5 AE A2 starts with code 5, grows to 0x16E and then to 0x5BA2, one UTF-16 unit.
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        uint32_t code = 0xFFFD;
        size_t length = 1;
        if (byte < 0x80) {
            code = byte;
        } else if ((byte >> 5) == 0x6) {
            length = 2;
        } else if ((byte >> 4) == 0xE) {
            length = 3;
        } else if ((byte >> 3) == 0x1E) {
            length = 4;
        }
        if (length > 1) {
            if (i + length > text.size()) {
                length = text.size() - i;
            } else {
                // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F
                // for three and 0x07 for four.
                code = byte & (0x7F >> length);
                for (size_t k = 1; k < length; ++k) {
                    const auto next = static_cast<unsigned char>(text[i + k]);
                    if ((next >> 6) != 0x2) {
                        code = 0xFFFD;
                        // Consumes only the bytes before the offending one, so that byte is read
                        // again as the start of its own character: E5 41 42 gives U+FFFD, then A
                        // and B.
                        length = k;
                        break;
                    }
                    code = (code << 6) | (next & 0x3F);
                }
            }
        }
        // An overlong form (a character written with more bytes than it needs) is no character.
        constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (length > 1 && code != 0xFFFD && code < kSmallest[length]) code = 0xFFFD;
        // Four bytes can encode values past the Unicode limit, and three bytes can encode
        // surrogates, which are not characters on their own.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
        if (code >= 0x10000) {
            // Splits a character outside the basic plane into a surrogate pair: 0x1F600 leaves
            // 0xF600, whose upper bits give D83D and lower ten bits DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

// The reverse of the decoding above: 0x5BA2 is written as E5 AE A2. The code must be at most
// 0x10FFFF and no surrogate, which FromJavaString ensures.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Returns a new local reference. The length is passed explicitly, so the text needs no terminator
// and may contain zero characters.
jstring NewJavaString(JNIEnv* env, std::string_view text) {
    const std::u16string utf16 = ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                          static_cast<jsize>(utf16.size()));
}

// A null string, or characters the JVM cannot provide, gives an empty string. The caller keeps
// ownership of the reference.
std::string FromJavaString(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return {};
    std::string out;
    for (jsize i = 0; i < length; ++i) {
        uint32_t code = chars[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 &&
            chars[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair and skips its second half: D83D DE00 becomes 0x10000 + 0xF400
            // + 0x200 = 0x1F600. A half without its partner falls through to U+FFFD.
            code = 0x10000 + ((code - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        AppendUtf8(out, code);
    }
    // Pairs with GetStringChars; without it the JVM would keep the characters pinned or their copy
    // allocated.
    env->ReleaseStringChars(text, chars);
    return out;
}

// Logs and clears a pending Java exception; true when there was one.
bool ReportException(JNIEnv* env, std::string_view what) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Has to come before the lookups below, which must not run with an exception pending. The
    // local reference in thrown keeps the object available.
    env->ExceptionClear();
    std::string detail = "an exception";
    if (thrown) {
        jclass type = env->GetObjectClass(thrown);
        jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
        if (toString) {
            auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            // toString is Java code and can throw as well; the generic text then stays, and the
            // second exception is cleared.
            if (!env->ExceptionCheck()) detail = FromJavaString(env, text);
            env->ExceptionClear();
            env->DeleteLocalRef(text);
        } else {
            env->ExceptionClear();
        }
        env->DeleteLocalRef(type);
        env->DeleteLocalRef(thrown);
    }
    Log::Error("Host call " + std::string(what) + " failed: " + detail);
    return true;
}

// Runs on whichever host thread called sendMessage. The Java strings are converted at once,
// because their references are valid only during this call; SendMessage then just queues the
// copies.
void JNICALL NativeSendMessage(JNIEnv* env, jclass, jstring objectName, jstring method,
                               jstring argument) {
    HostActivity::SendMessage(FromJavaString(env, objectName), FromJavaString(env, method),
                              FromJavaString(env, argument));
}

// A JNIEnv belongs to a single thread, so it is asked for on each use rather than stored. A thread
// the JVM does not know yet is attached first; nullptr means that attaching failed.
JNIEnv* EnvOfThisThread(JavaVM* vm) {
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK) return static_cast<JNIEnv*>(env);
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

// The current activity, as a local reference (nullptr, logged, when there is none).
jobject CurrentActivity(JNIEnv* env, const JniHostClasses& classes, std::string_view method) {
    jclass player = env->FindClass(classes.playerClass.c_str());
    if (!player) {
        ReportException(env, method);
        return nullptr;
    }
    jfieldID field =
        env->GetStaticFieldID(player, classes.activityField.c_str(), classes.activityType.c_str());
    jobject activity = nullptr;
    if (field) {
        activity = env->GetStaticObjectField(player, field);
    } else {
        ReportException(env, method);
    }
    env->DeleteLocalRef(player);
    // Logged only when the field exists but is null, since a missing field was already reported as
    // an exception.
    if (!activity && field) {
        Log::Error("Host call " + std::string(method) + " failed: " + classes.playerClass + "." +
                   classes.activityField + " holds no activity");
    }
    return activity;
}

// The result kind must be the one the method id was looked up with, because it selects the JNI
// call. An exception is left pending for Call, which then discards whatever value came back.
HostAnswer Invoke(JNIEnv* env, jobject activity, jmethodID id, const jvalue* values,
                  HostResult result) {
    switch (result) {
        case HostResult::None:
            env->CallVoidMethodA(activity, id, values);
            return {};
        case HostResult::Bool:
            return HostAnswer(env->CallBooleanMethodA(activity, id, values) == JNI_TRUE);
        case HostResult::Int:
            return HostAnswer(static_cast<int32_t>(env->CallIntMethodA(activity, id, values)));
        case HostResult::String: {
            auto text = static_cast<jstring>(env->CallObjectMethodA(activity, id, values));
            // With an exception pending the returned reference means nothing, and reading a string
            // would not be allowed.
            if (env->ExceptionCheck()) return {};
            if (!text) return {};  // a null string is no answer
            std::string answer = FromJavaString(env, text);
            env->DeleteLocalRef(text);
            return HostAnswer(std::move(answer));
        }
    }
    return {};
}

}  // namespace

// An int argument with no result gives "(I)V". A method whose Java parameter or return types
// differ from this text is not found, even if its name matches.
std::string JniHost::Signature(std::span<const HostArgument> args, HostResult result) {
    std::string signature = "(";
    for (const HostArgument& argument : args) {
        signature += std::holds_alternative<int32_t>(argument) ? "I" : "Ljava/lang/String;";
    }
    signature += ")";
    switch (result) {
        case HostResult::None:
            return signature + "V";
        case HostResult::Bool:
            return signature + "Z";
        case HostResult::Int:
            return signature + "I";
        case HostResult::String:
            return signature + "Ljava/lang/String;";
    }
    return signature + "V";
}

JniHost::JniHost(JavaVM* vm, JniHostClasses classes) : vm_(vm), classes_(std::move(classes)) {
    HostActivity::SetBackend(this);
}

JniHost::~JniHost() {
    // Clears the backend only if it is still this object, so destroying an older host does not
    // remove a newer one.
    if (HostActivity::Backend() == this) HostActivity::SetBackend(nullptr);
}

// The backend changes only in the last step, after registration has succeeded, so a failed Attach
// leaves the installed one in place.
std::unique_ptr<JniHost> JniHost::Attach(JavaVM* vm, JniHostClasses classes) {
    JNIEnv* env = vm ? EnvOfThisThread(vm) : nullptr;
    if (!env) {
        Log::Error("The host bridge has no Java environment on this thread");
        return nullptr;
    }
    jclass bridge = env->FindClass(classes.bridgeClass.c_str());
    if (!bridge) {
        ReportException(env, "sendMessage");
        return nullptr;
    }
    // Writable arrays, because the desktop JNI header declares these fields as char* and a string
    // literal does not convert to that.
    static char name[] = "sendMessage";
    static char signature[] = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
    const JNINativeMethod natives[] = {
        {name, signature, reinterpret_cast<void*>(&NativeSendMessage)}};
    const bool registered = env->RegisterNatives(bridge, natives, 1) == JNI_OK;
    env->DeleteLocalRef(bridge);
    if (!registered) {
        ReportException(env, "sendMessage");
        return nullptr;
    }
    return std::unique_ptr<JniHost>(new JniHost(vm, std::move(classes)));
}

HostAnswer JniHost::Call(std::string_view method, std::span<const HostArgument> args,
                         HostResult result) {
    JNIEnv* env = EnvOfThisThread(vm_);
    if (!env) {
        Log::Error("Host call " + std::string(method) + " failed: no Java environment");
        return {};
    }
    // Every local reference of the call goes with this frame.
    if (env->PushLocalFrame(static_cast<jint>(args.size()) + 8) != JNI_OK) {
        ReportException(env, method);
        return {};
    }
    HostAnswer answer;
    if (jobject activity = CurrentActivity(env, classes_, method)) {
        jclass type = env->GetObjectClass(activity);
        const std::string name(method);
        jmethodID id = env->GetMethodID(type, name.c_str(), Signature(args, result).c_str());
        if (id) {
            // Each jvalue is a union: the member set here has to agree with the letter Signature
            // wrote for that argument, i for "I" and l for a string object.
            std::vector<jvalue> values(args.size());
            for (size_t i = 0; i < args.size(); ++i) {
                if (const int32_t* number = std::get_if<int32_t>(&args[i])) {
                    values[i].i = *number;
                } else {
                    values[i].l = NewJavaString(env, std::get<std::string>(args[i]));
                }
            }
            answer = Invoke(env, activity, id, values.data(), result);
        }
        // Covers a method that was not found as well as one that threw, since GetMethodID also
        // leaves an exception pending.
        if (ReportException(env, method)) answer = {};
    }
    // Reached on every path after the push, so the frames stay balanced. The answer holds C++
    // copies and outlives the references released here.
    env->PopLocalFrame(nullptr);
    return answer;
}

// The lock makes simultaneous first calls create one JVM. Once it runs, the class path of later
// calls is ignored; after a failure nothing is stored, so a later call tries again.
Loaded<JavaVM*> DesktopJvm::Start(const std::string& classPath) {
    static std::mutex mutex;
    static JavaVM* started = nullptr;
    std::lock_guard lock(mutex);
    if (started) return Loaded<JavaVM*>{started, {}};
    // JNI takes a pointer into this string, so it has to live until JNI_CreateJavaVM returns.
    std::string option = "-Djava.class.path=" + classPath;
    JavaVMOption options[1];
    options[0].optionString = option.data();
    options[0].extraInfo = nullptr;
    JavaVMInitArgs init{};
    init.version = JNI_VERSION_1_8;
    init.nOptions = 1;
    init.options = options;
    init.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    void* env = nullptr;
    const jint status = JNI_CreateJavaVM(&vm, &env, &init);
    if (status != JNI_OK) {
        return Loaded<JavaVM*>::Failure("JNI_CreateJavaVM failed with " + std::to_string(status));
    }
    started = vm;
    return Loaded<JavaVM*>{started, {}};
}

}  // namespace hg
