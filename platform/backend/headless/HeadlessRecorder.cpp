#include "platform/backend/headless/HeadlessRecorder.h"

#include <utility>

namespace hg {

HeadlessRecorder::HeadlessRecorder() {
    Audio::SetBackend(this);
    Haptics::SetBackend(this);
    HostActivity::SetBackend(this);
}

HeadlessRecorder::~HeadlessRecorder() {
    // Only step down where this recorder is still the backend: another may have been
    // installed after it.
    if (Audio::Backend() == this) Audio::SetBackend(nullptr);
    if (Haptics::Backend() == this) Haptics::SetBackend(nullptr);
    if (HostActivity::Backend() == this) HostActivity::SetBackend(nullptr);
}

void HeadlessRecorder::Note(std::vector<std::string>& list, std::string entry) {
    if (recording_) list.push_back(std::move(entry));
}

void HeadlessRecorder::PlayEffect(std::string_view name, float) {
    Note(sounds_, std::string(name));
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

HostAnswer HeadlessRecorder::Call(std::string_view method, std::span<const HostArgument> args) {
    Note(hostCalls_, HostActivity::Describe(method, args));
    return {};
}

std::vector<std::string> HeadlessRecorder::TakeSounds() {
    return std::exchange(sounds_, {});
}

std::vector<std::string> HeadlessRecorder::TakeHapticImpacts() {
    return std::exchange(haptics_, {});
}

std::vector<std::string> HeadlessRecorder::TakeHostCalls() {
    return std::exchange(hostCalls_, {});
}

void HeadlessRecorder::Clear() {
    sounds_.clear();
    haptics_.clear();
    hostCalls_.clear();
}

}  // namespace hg
