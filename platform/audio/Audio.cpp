/*
 * Forwards each sound call to one installed backend, held as a pointer shared by all of Audio. The
 * pointer is read afresh on each call, so a swap through SetBackend takes effect from the next
 * one. Calls made with none installed are dropped, not queued.
 */
#include "platform/audio/Audio.h"

namespace hg {
namespace {

// Returned by reference so that SetBackend can assign through it.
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

void Audio::SetMusicVolume(float volume) {
    if (AudioBackend* backend = CurrentBackend()) backend->SetMusicVolume(volume);
}

void Audio::SetMusicMuted(bool muted) {
    if (AudioBackend* backend = CurrentBackend()) backend->SetMusicMuted(muted);
}

void Audio::SetEffectsMuted(bool muted) {
    if (AudioBackend* backend = CurrentBackend()) backend->SetEffectsMuted(muted);
}

void Audio::SetBackend(AudioBackend* backend) {
    CurrentBackend() = backend;
}

AudioBackend* Audio::Backend() {
    return CurrentBackend();
}

}  // namespace hg
