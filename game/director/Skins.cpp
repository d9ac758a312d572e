/*
 * Serves skin templates and pictures by index, and keeps the chosen and the opened skins in GD.
 * The first instance to wake registers itself, and Start then marks skin 0 as opened.
 */
#include "game/director/Skins.h"

#include <string>

#include "game/persistence/GD.h"
#include "game/services/SDKs.h"

REGISTER_COMPONENT(Skins, FIELD(skins), FIELD(pictures))

void Skins::Awake() {
    if (!instance) instance = ref<Skins>();
}

void Skins::OnDestroy() {
    // Only the registered instance clears the ref, so a duplicate that goes away leaves the first
    // one reachable.
    if (instance.get() == this) instance = {};
}

void Skins::Start() {
    Open(0);
}

int Skins::index_current_skin() const {
    int i = GD::Instance().index_current_skins;
    // With 4 skins a stored 7 or -1 reads as 0; the stored value itself stays as it was.
    return i >= 0 && i < num_skins() ? i : 0;
}

void Skins::index_current_skin(int value) {
    GD& gd = GD::Instance();
    gd.index_current_skins = value;
    gd.Save();
}

eng::TemplateRef Skins::GetPrefabSkin(int index) const {
    if (index < 0 || index >= num_skins()) return {};
    return skins[static_cast<size_t>(index)];
}

std::string Skins::PictureOf(int index) const {
    if (index < 0 || index >= static_cast<int>(pictures.size())) return {};
    return pictures[static_cast<size_t>(index)];
}

bool Skins::IsOpened(int index) const {
    const bool* v = GD::Instance().skinsOpened.Find(std::to_string(index));
    return v && *v;
}

void Skins::Open(int index) {
    GD::Instance().skinsOpened.Set(std::to_string(index), true);
    SDKs::Create();
    if (SDKs* sdks = SDKs::Instance()) sdks->remoteConfig().LogEvent("open_skin_" + std::to_string(index));
}
