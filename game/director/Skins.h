#pragma once
// The application-wide catalogue of blob skins (each a complete look: a template the blob wears) and the
// player's choice, kept in the save data with the skins opened so far. Skin 0 is always open.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/ComponentRegistry.h"

class Skins : public eng::Component {
public:
    std::vector<eng::TemplateRef> skins;
    // The body sprite of each skin, for pictures of the blob in the menus (same order).
    std::vector<std::string> pictures;

    // The running catalogue, or null.
    static Skins* Instance() { return instance.get(); }

    // The player's choice; a stored value outside the catalogue (an older or edited save) reads as 0.
    int index_current_skin() const;
    // Stores the choice and saves.
    void index_current_skin(int value);
    int num_skins() const { return static_cast<int>(skins.size()); }
    // None for an index outside the catalogue.
    eng::TemplateRef GetPrefabSkin(int index) const;
    eng::TemplateRef GetPrefabCurrentSkin() const { return GetPrefabSkin(index_current_skin()); }
    // The skin's body sprite, or "" when the list has none for it.
    std::string PictureOf(int index) const;
    bool IsOpened(int index) const;
    // Marks the skin opened (saved with the next save) and logs "open_skin_<index>".
    void Open(int index);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    inline static eng::Ref<Skins> instance;
};
