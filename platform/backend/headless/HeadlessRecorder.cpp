/*
 * Installs one object as the backend of four services and turns what they ask of it into lists of
 * strings and remembered state. Effects, music starts, impacts and host calls go through Note,
 * which obeys the recording switch; opened addresses bypass it. Host calls are also answered, from
 * texts that SetHostAnswer stored and Call converts to the requested kind.
 */
#include "platform/backend/headless/HeadlessRecorder.h"

#include <charconv>
#include <utility>

namespace hg {

HeadlessRecorder::HeadlessRecorder() {
    Audio::SetBackend(this);
    Haptics::SetBackend(this);
    HostActivity::SetBackend(this);
    Browser::SetBackend(this);
}

HeadlessRecorder::~HeadlessRecorder() {
    // Only step down where this recorder is still the backend: another may have been
    // installed after it.
    if (Audio::Backend() == this) Audio::SetBackend(nullptr);
    if (Haptics::Backend() == this) Haptics::SetBackend(nullptr);
    if (HostActivity::Backend() == this) HostActivity::SetBackend(nullptr);
    if (Browser::Backend() == this) Browser::SetBackend(nullptr);
}

void HeadlessRecorder::Note(std::vector<std::string>& list, std::string entry) {
    if (recording_) list.push_back(std::move(entry));
}

void HeadlessRecorder::PlayEffect(std::string_view name, float) {
    Note(sounds_, effectsMuted_ ? std::string(name) + " (muted)" : std::string(name));
}

void HeadlessRecorder::PlayMusic(std::string_view name, bool) {
    music_ = std::string(name);
    Note(sounds_, music_);
}

void HeadlessRecorder::StopMusic() {
    music_.clear();
}

void HeadlessRecorder::Impact(HapticStrength strength) {
    Note(haptics_, std::string(EnumName(strength)));
}

HostAnswer HeadlessRecorder::Call(std::string_view method, std::span<const HostArgument> args,
                                  HostResult result) {
    // Noted before the lookup, so a call with no stored answer is still listed.
    Note(hostCalls_, HostActivity::Describe(method, args));
    const auto answer = hostAnswers_.find(method);
    if (answer == hostAnswers_.end()) return {};
    const std::string& text = answer->second;
    switch (result) {
        case HostResult::Bool:
            // Only these exact words count: "True" or "1" gives an empty answer, not false.
            if (text == "true" || text == "false") return HostAnswer(text == "true");
            return {};
        case HostResult::Int: {
            int32_t number = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), number);
            // The whole text must be a number that fits: "12" gives 12, while "12px" stops early
            // and "99999999999" overflows int32_t, so both give an empty answer.
            if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
                return HostAnswer(number);
            }
            return {};
        }
        case HostResult::String:
            return HostAnswer(text);
        case HostResult::None:
            return {};
    }
    return {};
}

bool HeadlessRecorder::OpenURL(std::string_view url) {
    urls_.emplace_back(url);
    return true;
}

void HeadlessRecorder::SetHostAnswer(std::string method, std::string answer) {
    // A second answer for the same method replaces the first.
    hostAnswers_.insert_or_assign(std::move(method), std::move(answer));
}

std::vector<std::string> HeadlessRecorder::TakeSounds() {
    return std::exchange(sounds_, {});
}

std::vector<std::string> HeadlessRecorder::TakeHostCalls() {
    return std::exchange(hostCalls_, {});
}

// Opened addresses, the current music, mutes and host answers survive this.
void HeadlessRecorder::Clear() {
    sounds_.clear();
    haptics_.clear();
    hostCalls_.clear();
}

}  // namespace hg
