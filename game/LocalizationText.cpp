/*
 * Keeps a label's text equal to the text of its key, with an optional value filled in. The start,
 * enable and frame hooks and Show all end in Refresh, which gets the text from Lookup and writes
 * to the widget only when it differs. Lookup remembers its last answer under the key and the
 * table's revision, so an unchanged label costs a few comparisons.
 */
#include "game/LocalizationText.h"

#include "game/LocalizationManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace hg {
namespace {

constexpr std::string_view kSlot = "{0}";

// Whether `shown` is `format` with every "{0}" replaced by `arg`, checked without building it.
bool ShowsFilled(std::string_view shown, std::string_view format, std::string_view arg) {
    // Eats both views from the front, one literal and one value at a time. With format "Lv {0}!",
    // arg "12" and shown "Lv 12!", it matches "Lv ", then "12", then "!", and nothing is left
    // over, so the answer is true.
    for (;;) {
        const size_t at = format.find(kSlot);
        const std::string_view literal = format.substr(0, at);
        if (shown.substr(0, literal.size()) != literal) return false;
        shown.remove_prefix(literal.size());
        // After the last literal, leftover text means the label shows more than the format gives.
        if (at == std::string_view::npos) return shown.empty();
        if (shown.substr(0, arg.size()) != arg) return false;
        shown.remove_prefix(arg.size());
        format.remove_prefix(at + kSlot.size());
    }
}

std::string Filled(std::string_view format, std::string_view arg) {
    std::string text;
    for (;;) {
        const size_t at = format.find(kSlot);
        text.append(format.substr(0, at));
        if (at == std::string_view::npos) return text;
        text.append(arg);
        // Searching goes on in the format only, so a "{0}" inside `arg` is kept as plain text and
        // cannot loop.
        format.remove_prefix(at + kSlot.size());
    }
}

}  // namespace

void LocalizationText::Describe(FieldTable<LocalizationText>& fields) {
    fields.Add("key", &LocalizationText::key);
    fields.Add("arg", &LocalizationText::arg);
}

void LocalizationText::Show(Text& label, std::string_view key, std::string_view arg) {
    LocalizationText* localized = label.GetComponent<LocalizationText>();
    if (!localized) localized = label.gameObject().AddComponent<LocalizationText>();
    localized->key = key;
    localized->arg = arg;
    localized->Refresh();
}

void LocalizationText::Start() {
    Refresh();
}

// Not before the table exists: the screen that rewrites the stored language when its scene
// starts must come before the table first reads it.
void LocalizationText::OnEnable() {
    if (LocalizationManager::IfMade()) Refresh();
}

void LocalizationText::Update() {
    Refresh();
}

void LocalizationText::Refresh() const {
    Text* widget = GetComponent<Text>();
    if (!widget) return;
    const std::string* found = Lookup();
    // A missing key becomes an empty format, which has no slot, so the label is emptied even when
    // `arg` is set.
    const std::string_view wanted = found ? std::string_view(*found) : std::string_view();
    if (arg.empty()) {
        if (widget->text != wanted) widget->text.assign(wanted);
    } else if (!ShowsFilled(widget->text, wanted, arg)) {
        widget->text = Filled(wanted, arg);
    }
}

const std::string* LocalizationText::Lookup() const {
    const LocalizationManager& texts = LocalizationManager::GetInstance();
    // Read after GetInstance, because making the table raises the revision and a number read
    // earlier would already be out of date.
    const uint64_t revision = LocalizationManager::Revision();
    // A null answer is remembered too, so a missing key is not searched for again on each frame.
    if (revision == foundRevision_ && key == foundKey_) return found_;
    found_ = texts.Find(key);
    foundKey_ = key;
    foundRevision_ = revision;
    return found_;
}

}  // namespace hg
