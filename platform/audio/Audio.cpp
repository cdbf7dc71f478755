#include "platform/audio/Audio.h"

namespace hg {
namespace {

AudioBackend*& CurrentBackend() {
    static AudioBackend* backend = nullptr;
    return backend;
}

}  // namespace

void Audio::PlayEffect(std::string_view name, float volume) {
    if (AudioBackend* backend = CurrentBackend()) backend->PlayEffect(name, volume);
}

void Audio::PlayMusic(std::string_view name, bool loop) {
    if (AudioBackend* backend = CurrentBackend()) backend->PlayMusic(name, loop);
}

void Audio::StopMusic() {
    if (AudioBackend* backend = CurrentBackend()) backend->StopMusic();
}

void Audio::SetBackend(AudioBackend* backend) {
    CurrentBackend() = backend;
}

AudioBackend* Audio::Backend() {
    return CurrentBackend();
}

}  // namespace hg
